#include "ui/MaskEdit.h"

MaskEdit::MaskEdit(const QString &mascara, QWidget *parent) : QLineEdit(parent), m_mascara(mascara)
{
    // Qt's "0" is a digit that may be left out, as every place of these boxes may.
    QString qt = mascara;
    qt.replace(u'9', u'0');
    setInputMask(qt + QStringLiteral(";_"));
}

QString MaskEdit::texto() const
{
    QString t = displayText();
    t.replace(u'_', u' ');
    return t;
}

QString MaskEdit::textoVazio() const
{
    QString t = m_mascara;
    t.replace(u'9', u' ');
    return t;
}
