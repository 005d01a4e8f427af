#pragma once
// The form of a Russian noun that agrees with the count before it.

// A noun's three forms after a count: One after 1, 21, 101 (not 11, 111); Few after 2-4, 22-24
// (not 12-14); Many after the rest, 0 and 5-20 among them.
struct TNounForms {
    const char* One;
    const char* Few;
    const char* Many;
};

const char* NounForCount(long long Count, const TNounForms& Forms);
