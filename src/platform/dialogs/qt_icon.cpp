// SPDX-License-Identifier: MIT
// Paints an icon resource's rows of palette letters into an ARGB image.
#include "platform/dialogs/qt_icon.h"

#include <QImage>
#include <QPixmap>

QIcon qtIcon(const IconResource& icon) {
    QImage image(icon.width, icon.height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < icon.height; ++y) {
        const char* row = icon.rows[y];
        for (int x = 0; x < icon.width && row[x] != '\0'; ++x) {
            const std::size_t colour = static_cast<std::size_t>(row[x] - 'a');
            if (row[x] != ' ' && colour < icon.paletteSize) {
                image.setPixel(x, y, icon.palette[colour]);
            }
        }
    }
    return QIcon(QPixmap::fromImage(image));
}
