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
        // Everything went through but records set aside, each named in the problems list.
        OkComSeparados,
        // Stopped early after telling the operator why: the text is what he was told, for the
        // lists that name each agent's result (never shown to him a second time).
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
    static Resultado parada(const QString &motivo) { return {Tipo::Parada, motivo}; }
    static Resultado falha(const QString &texto) { return {Tipo::Falha, texto}; }
    static Resultado comSeparados(int separados)
    {
        return {Tipo::OkComSeparados,
                separados == 1
                    ? QStringLiteral("ok, 1 registro separado (veja a lista de problemas)")
                    : QStringLiteral("ok, %1 registros separados (veja a lista de problemas)")
                          .arg(separados)};
    }

    Tipo tipo() const { return m_tipo; }
    // Only a clean run.
    bool ok() const { return m_tipo == Tipo::Ok; }
    // The run went to its end: clean, or with records set aside.
    bool concluido() const { return m_tipo == Tipo::Ok || m_tipo == Tipo::OkComSeparados; }
    const QString &texto() const { return m_texto; }

private:
    Tipo m_tipo;
    QString m_texto;
};
