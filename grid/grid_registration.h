#pragma once

// Registers the grid's classes in the type registry, so that form resources create them by name.
void RegisterGridClasses();
