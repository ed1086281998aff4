#pragma once

#include <QString>
#include <QVariant>

#include <string>

// The few services that the operating system gives, each in one place.
namespace basic {

// The logon name of the user running the program; empty when it cannot be read or is longer
// than 255 characters. Every created-by, updated-by and saved-by stamp uses it.
QString currentUserName();

// The logon name as the stamps take it: the name itself, or an empty text when it is longer
// than the 255 characters the stamps were designed for.
QString userNameWithinLimit(const QString& name);

// The system's text for the calling thread's last error (errno), or
// "error with Win32_LastError" when there is no error or the system has no text for it.
std::string lastErrorText();

// The system's text for an error number; empty when the system does not know the number.
QString systemErrorText(int code);

// The target that a symbolic link holds, as it was written: a relative target stays relative.
// Empty when the path is no link or its target cannot be read.
QString symLinkText(const QString& path);

// A value of the application's stored settings; defaultValue when it is not set.
QVariant readRegistryValue(const QString& group, const QString& key, const QVariant& defaultValue);
// Stores a value of the application's settings in a settings file that only its owner may read
// or write. False when the file could not be written.
bool writePrivateRegistryValue(const QString& group, const QString& key, const QVariant& value);

// The "system code page": the 8-bit encoding of text that Windows tools wrote (IFC strings in
// compatibility mode, DXF, CSV of other programs). "Windows-1252" until set; the name is one that
// QTextCodec knows. setSystemCodePage refuses (false, nothing changed) a name QTextCodec does not
// know. Process-wide; set it before the readers run.
QByteArray systemCodePage();
bool setSystemCodePage(const QByteArray& name);

// Names the system's time zone in TZ once, as ":/etc/localtime", when TZ is not set and that
// file is there. Without TZ the C library checks the zone file again on every conversion
// between local time and UTC, which the date arithmetic of schedules does many thousand times;
// with it the zone is read once and every conversion, summer time included, stays as it was.
// A TZ that is set is left alone. Changes the environment: call it first in main, before any
// thread runs. Whether TZ was set here.
bool pinLocalTimeZone();

// The resident memory of this process in bytes, as the system counts it now; 0 when the system
// does not tell. Cheap enough to be asked many times a second: the file it reads stays open.
quint64 residentMemory();

// The bytes the C library's allocator holds from the system now, in use or free: what the
// program's own allocations take, with what they gave back and the allocator keeps for them.
quint64 heapHeld();

} // namespace basic
