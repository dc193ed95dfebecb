#pragma once

#include <QString>

// Texts turned into SQL literals for statements written out in full.

// The text as a string literal, its single quotes doubled; the blank date mask
// "  /  /    " is "null". An empty text is an empty literal, not null.
QString DataOuNulo(const QString &texto);

// A day/month/year date (10 characters) as 'MM/dd/yyyy', a date with a time as
// 'MM/dd/yyyy hh:mm' (seconds dropped). A year-first text (yyyy-mm-dd...) is read as its
// date alone. Empty, "//" and the blank date mask are "null". Raises Erro naming the text
// when it is not a date.
QString DataSQL(const QString &texto);
