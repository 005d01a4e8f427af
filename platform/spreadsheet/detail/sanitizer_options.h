#pragma once
// Pulls the sanitizer defaults of sanitizer_options.cpp into every program that links the office.

namespace calc {
void LinkSanitizerOptions();
} // namespace calc
