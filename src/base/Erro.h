#pragma once

#include <exception>

#include <QByteArray>
#include <QString>

// The program's one error type: database, file, network and conversion failures all
// arrive as an Erro whose message is what the operator is shown.
class Erro : public std::exception
{
public:
    // What failed: the work as a whole (a connection, a file, the disk, a row another user
    // holds), or one value of the data being written (a text, number or date that the host
    // cannot take), which a run may set aside with its record and go on.
    enum class Natureza
    {
        Execucao,
        Valor,
        // Rows another user or program holds: the work may be tried again later.
        EmUso,
        // A value of the data that repeats a key the host holds already (a Valor too).
        ChaveRepetida,
        // The database named could not be opened: no such file, not a database.
        BancoNaoAberto,
        // The database refused the user name and password.
        ContaRecusada,
    };

    explicit Erro(const QString &mensagem, Natureza natureza = Natureza::Execucao)
        : m_mensagem(mensagem), m_utf8(mensagem.toUtf8()), m_natureza(natureza)
    {}

    const QString &mensagem() const noexcept { return m_mensagem; }
    const char *what() const noexcept override { return m_utf8.constData(); }
    Natureza natureza() const noexcept { return m_natureza; }
    bool doValor() const noexcept
    {
        return m_natureza == Natureza::Valor || m_natureza == Natureza::ChaveRepetida;
    }
    bool emUso() const noexcept { return m_natureza == Natureza::EmUso; }

private:
    QString m_mensagem;
    QByteArray m_utf8;
    Natureza m_natureza;
};

// The text an error shows the operator: an Erro's message, the description of any other.
inline QString MensagemDoErro(const std::exception &e)
{
    if (const auto *erro = dynamic_cast<const Erro *>(&e))
        return erro->mensagem();
    return QString::fromUtf8(e.what());
}
