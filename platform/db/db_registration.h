#pragma once
// Registers the data-access classes (fields, data source, the ADO-style classes) so form
// resources can create them by name. A program calls it once at start-up.
void RegisterDbClasses();
