#pragma once

#include <QLineEdit>

// An edit box with a fixed mask of digits and separators ("99/99/9999", "99:99"). Its text is
// the whole mask with a blank for every digit not typed ("  /  /    " when empty), the form
// the settings table and the commands compare against; unfilled places show "_".
class MaskEdit : public QLineEdit
{
    Q_OBJECT

public:
    // `mascara`: "9" for a digit place, anything else is a separator kept in the text.
    explicit MaskEdit(const QString &mascara, QWidget *parent = nullptr);

    // setText() takes the same form: digits go into their places, blanks stay blank.
    QString texto() const;
    // The text when nothing is typed.
    QString textoVazio() const;

private:
    QString m_mascara;
};
