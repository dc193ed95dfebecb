#pragma once

#include <QString>

// What went wrong in one FTP request, for health staff: the common failures said in Portuguese
// with what to check, followed by libcurl's own words, which a technician may need.
QString MotivoCurl(int codigo);
