#pragma once

#include <QString>

// How an export, an import or an agent file transfer ended: the kind of end, which callers
// compare, and the text the operator is shown, which they show as it stands.
class Resultado
{
public:
    enum class Tipo
    {
        // Everything went through; the text is "ok".
        Ok,
        // Stopped early after telling the operator why: no text of its own.
        Parada,
        // The agent file did not reach the FTP server after the login.
        FalhaEnvio,
        // The agent file on the server was kept: the tablet sent new work since this run
        // downloaded it.
        TabletEnviouNovo,
        // Anything else that ended the run; the text says why.
        Falha,
    };

    Resultado(Tipo tipo, const QString &texto) : m_tipo(tipo), m_texto(texto) {}
    static Resultado sucesso() { return {Tipo::Ok, QStringLiteral("ok")}; }
    static Resultado parada() { return {Tipo::Parada, QString()}; }
    static Resultado falha(const QString &texto) { return {Tipo::Falha, texto}; }

    Tipo tipo() const { return m_tipo; }
    bool ok() const { return m_tipo == Tipo::Ok; }
    const QString &texto() const { return m_texto; }

private:
    Tipo m_tipo;
    QString m_texto;
};
