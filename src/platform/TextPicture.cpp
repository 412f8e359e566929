// Toolbar pictures drawn from a short text.
#include "platform/TextPicture.h"

#include <QPainter>

// Fills a transparent pixmap, paints a rounded tile in back with a 1.5 times darker outline inset
// half a pixel, then centres the text in white bold at 9 pixels above three characters, else 11.
QPixmap TextPicture(const QString &text, const QColor &back, int width, int height)
{
    QPixmap pix(width, height);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(back);
    p.setPen(back.darker(150));
    p.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), 4, 4);
    QFont f = p.font();
    f.setPixelSize(text.size() > 3 ? 9 : 11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(pix.rect(), Qt::AlignCenter, text);
    return pix;
}
