#pragma once
// Registers the control and form classes of this folder, so form resources can create them by
// name. A program calls it once at start-up.
void RegisterFormsClasses();
