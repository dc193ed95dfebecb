#pragma once

#include <QIcon>

// The program's icon (the window, the notification area): the design of the installed
// quelo-integrador-mobile.svg, drawn here so it needs no image plug-in.
QIcon IconePrograma();
