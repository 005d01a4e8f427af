#pragma once
// Registers the classes of the toolbar library, so form resources can create them by name. A
// program calls it once at start-up, after RegisterFormsClasses.
void RegisterToolbarClasses();
