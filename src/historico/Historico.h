#pragma once

#include "db/ConsultasGuardadas.h"
#include "db/MobileConnection.h"
#include "historico/Execucao.h"

#include <memory>
#include <optional>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Configuracao;
class MobileQuery;

// The run history: one SQLite file in the settings folder (Historico.db, readable by its owner
// only) with every run of every agent, whatever started it, and the records the runs set
// aside. Its tables are made on first use and carry their version, so a later program can
// upgrade them and an older one refuses a newer file instead of misreading it.
class Historico
{
public:
    explicit Historico(const Configuracao &configuracao);
    ~Historico();
    Historico(const Historico &) = delete;
    Historico &operator=(const Historico &) = delete;

    static QString caminho(const Configuracao &configuracao);
    static constexpr int Versao = 3;

    enum class Modo
    {
        // Makes the file and its tables when missing. A file that is no database, or a
        // damaged one, is moved aside (its name, ".ilegivel-" and the moment `agora`, the
        // machine's when not given) for a new one, and ilegivelMovido() names where it went.
        Gravacao,
        // Leaves the folder as it is: a missing file reads as an empty history.
        Leitura,
    };
    // Raises Erro when the file cannot be opened, read or made.
    void abre(Modo modo, const QDateTime &agora = QDateTime());
    QString ilegivelMovido() const { return m_movido; }

    // Keeps one run with its records set aside. A receiving run that went to its end on a
    // received copy settles the records earlier runs set aside from that same copy: they were
    // written this time, or set aside again by it. Returns the run's id.
    qint64 grava(const Execucao &execucao);
    // Forgets the runs (and their records) that started before `limite`.
    void poda(const QDateTime &limite);

    // Every card with a run, and an agent's runs, newest first (without their records).
    QStringList cartoes();
    QList<Execucao> execucoes(const QString &cartao);
    std::optional<Execucao> ultima(const QString &cartao, TipoExecucao tipo);
    // The runs of the last operation kept (a batch run's agents, or the one agent of a single
    // export or import), in the order they ran; empty when there is none.
    QList<Execucao> ultimoProcessamento();
    // The records an agent's runs set aside, newest first; only those still waiting when
    // `soPendentes`.
    QList<RegistroSeparado> separados(const QString &cartao, bool soPendentes = false);
    int separadosPendentes(const QString &cartao);
    // When the tablet last sent new work, as its file on the server said (invalid: never).
    QDateTime ultimoTrabalho(const QString &cartao);
    // The received copy (its file name in Recebidos) of the agent's last receiving run that kept
    // or used one; empty when there is none.
    QString ultimaCopia(const QString &cartao);
    // The agent's first receiving run the history keeps (invalid: none).
    QDateTime primeiroRecebimento(const QString &cartao);

private:
    MobileQuery &consulta(const QString &sql);
    // The column "v" of the first row of `sql`, for the card `:cartao`.
    QString valorDoCartao(const QString &sql, const QString &cartao);
    void confereVersao();
    // Every run the open statement gives, in its order; the statement is closed after.
    QList<Execucao> leExecucoes(MobileQuery &q) const;
    Execucao leExecucao(const MobileQuery &q) const;
    void resolveGravados(const Execucao &execucao, const QString &id);

    QString m_arquivo;
    bool m_vazio = false;
    QString m_movido;
    MobileConnection m_conexao;
    ConsultasGuardadas m_consultas;
};

// How the history writes and reads a moment: ISO 8601 local time to the second.
QString TextoMomento(const QDateTime &momento);
QDateTime MomentoDoTexto(const QString &texto);
