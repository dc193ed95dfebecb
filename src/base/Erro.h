#pragma once

#include <exception>

#include <QByteArray>
#include <QString>

// The program's one error type: database, file, network and conversion failures all
// arrive as an Erro whose message is what the operator is shown.
class Erro : public std::exception
{
public:
    explicit Erro(const QString &mensagem) : m_mensagem(mensagem), m_utf8(mensagem.toUtf8()) {}

    const QString &mensagem() const noexcept { return m_mensagem; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_mensagem;
    QByteArray m_utf8;
};
