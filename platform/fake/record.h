// The trace, the violations and the call budget, shared by every part of the fake.
#pragma once

#include <windows.h>

#include <string>

namespace fake::detail {

// Counts one call of the program and throws Runaway past the budget; true while recording, so
// that a call builds its line only when it is kept.
bool Call(const char* function);
bool Recording();
void Record(std::string line);
// A scripted event, shown in brackets where it happened.
void Marker(const std::string& event);
void Violation(std::string what);
// Records `name`->Release() and drops one of its references; releasing more than was held is a
// violation. Returns the references left.
ULONG Released(const std::string& name, ULONG& references);

void ResetRecord();

} // namespace fake::detail
