#pragma once
// The operating system's reasons for a failed file operation in the programs' language: the
// failures an operator meets (no permission, no such file, the file exists, no space left, a
// read-only file system, a folder where a file was meant) read in Russian; any other keeps the
// system's own words.
#include <QString>

class QFileDevice;

// The reason for the error number Errno ("доступ запрещён").
QString SystemErrorText(int Errno);

// The reason a file operation failed, from Qt's error text (QFileDevice::errorString() and the
// like): in Russian where it stands for one of the failures above (whether Qt or the system worded
// it, translated or not), otherwise as it is.
QString FileErrorText(const QString& ErrorString);

// Message (one of the texts "... «%1»: %2") for FileName and the reason File failed. Where Qt
// kept the reason to itself ("Unknown error", as when a buffered write fails), SystemError, the
// system's error number read right after the failing call, tells it.
QString FileFailure(const char* Message, const QString& FileName, const QFileDevice& File,
                    int SystemError = 0);
