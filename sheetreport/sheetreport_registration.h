#pragma once
// Registers the report classes with the type registry, so that a form resource that holds a
// report component loads. A program that streams such forms calls it at start-up.
void RegisterSheetReportClasses();
