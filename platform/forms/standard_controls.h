#pragma once
// Registers the standard controls by name, so that form resources can create them. A program
// (and a test) calls it once at start-up: the linker drops the registrations of a static library
// that nothing refers to.
void RegisterStandardControls();
