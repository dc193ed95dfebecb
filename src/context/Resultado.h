#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>

class Resultado;

// A result still on its way: the batch run's upload of an agent's file goes on while the next
// agent is exported. Everything about it is done on the thread that made it.
class ResultadoPendente
{
public:
    // One never concluded still tells whoever waits for it, as a failure: what waits after it
    // (the history, in order) must not wait for good.
    virtual ~ResultadoPendente();
    // Whether conclui() would not wait.
    virtual bool pronto() const = 0;
    // Waits for the work (the window answers meanwhile) and returns its result, once; raises
    // what the work raised. Then runs, in order, what was asked for the moment it is known.
    Resultado conclui();
    // `aoConcluir` hears the result (or, when the work raised, a failure with its text).
    void quandoConcluir(std::function<void(const Resultado &)> aoConcluir);
    // How long the work took, in milliseconds, once concluded.
    virtual qint64 duracao() const = 0;

protected:
    virtual Resultado espera() = 0;

private:
    std::vector<std::function<void(const Resultado &)>> m_aoConcluir;
};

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

    // The result of work that goes on: it counts as a failure to whoever does not ask
    // pendente() (only the batch run makes one, and concludes it).
    static Resultado pendente(std::shared_ptr<ResultadoPendente> pendencia)
    {
        Resultado r(Tipo::Falha, QStringLiteral("em andamento"));
        r.m_pendencia = std::move(pendencia);
        return r;
    }
    bool pendente() const { return m_pendencia != nullptr; }
    const std::shared_ptr<ResultadoPendente> &pendencia() const { return m_pendencia; }

    Tipo tipo() const { return m_tipo; }
    // Only a clean run.
    bool ok() const { return m_tipo == Tipo::Ok; }
    // The run went to its end: clean, or with records set aside.
    bool concluido() const { return m_tipo == Tipo::Ok || m_tipo == Tipo::OkComSeparados; }
    const QString &texto() const { return m_texto; }

private:
    Tipo m_tipo;
    QString m_texto;
    std::shared_ptr<ResultadoPendente> m_pendencia;
};
