/*
 * Tries each of the two font files in turn and counts those Qt accepted; addApplicationFont
 * returns -1 on failure.
 */
#include "platform/qt/TahomaFaces.h"

#include <QFontDatabase>
#include <QString>

namespace qn {

int RegisterTahomaFaces() {
    int registered = 0;
    for (const char* file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) >= 0)
            ++registered;
    return registered;
}

} // namespace qn
