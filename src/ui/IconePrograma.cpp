/*
 * Paints the icon with QPainter once for each size and gathers the results in one QIcon. It works
 * with QPixmap, so the application object must exist first.
 */
#include "ui/IconePrograma.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Drawn on the 64-unit grid of the SVG, scaled to `lado` pixels.
QPixmap desenha(int lado)
{
    QPixmap imagem(lado, lado);
    imagem.fill(Qt::transparent);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are in 64ths of the side: at 16 pixels the factor is 0.25 and the
    // 60-unit square covers 15 pixels.
    p.scale(lado / 64.0, lado / 64.0);
    p.setPen(Qt::NoPen);

    p.setBrush(QColor(0x1b, 0x7f, 0x5a));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(12, 12, 24, 36), 3, 3);
    p.setBrush(QColor(0xcf, 0xe9, 0xde));
    p.drawRect(QRectF(15, 16, 18, 26));
    p.setBrush(QColor(0x1b, 0x7f, 0x5a));
    p.drawEllipse(QPointF(24, 45), 1.6, 1.6);

    // `ponta` sets the barbs back from the tip, so its sign is opposite to the arrow's direction:
    // tip x 53 with -4 puts them at x 49. The pen stays set afterwards, so the borderless shapes
    // come first.
    const auto seta = [&p](const QColor &cor, QPointF de, QPointF ate, double ponta) {
        QPen caneta(cor, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(caneta);
        p.setBrush(Qt::NoBrush);
        QPainterPath caminho(de);
        caminho.lineTo(ate);
        caminho.moveTo(ate + QPointF(ponta, -4));
        caminho.lineTo(ate);
        caminho.lineTo(ate + QPointF(ponta, 4));
        p.drawPath(caminho);
    };
    seta(Qt::white, QPointF(41, 22), QPointF(53, 22), -4);
    seta(QColor(0xff, 0xd5, 0x4a), QPointF(53, 38), QPointF(41, 38), 4);
    return imagem;
}

} // namespace

QIcon IconePrograma()
{
    QIcon icone;
    for (int lado : {16, 24, 32, 48, 64})
        icone.addPixmap(desenha(lado));
    return icone;
}
