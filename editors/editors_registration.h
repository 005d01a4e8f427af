#pragma once
// Registers the classes of the data-aware edit controls, so form resources can create them by
// name. A program calls it once at start-up, after RegisterFormsClasses and RegisterDbClasses.
void RegisterEditorsClasses();
