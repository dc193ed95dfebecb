#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The Windows-1252 code page, which the INI files and older host databases use. Qt's own
// converters only know Latin-1, which differs in 0x80-0x9F (the euro sign, curly quotes).
QString deWindows1252(QByteArrayView bytes);
// Characters the code page cannot hold become '?', as the Windows conversion does.
QByteArray paraWindows1252(const QString &texto);
// Whether the code page holds the character (one of the 256 that deWindows1252 gives).
bool cabeEmWindows1252(QChar c);
