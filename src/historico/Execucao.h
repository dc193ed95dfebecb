#pragma once

#include <utility>

#include <QDateTime>
#include <QList>
#include <QString>

class Resultado;

// Which way a run of one agent moved his work.
enum class TipoExecucao
{
    // Downloaded the tablet's file and wrote its work into the host.
    Recebimento,
    // Filled and uploaded a fresh file for the tablet.
    Envio,
};

// What one run did: a receiving run with the tablet's records, a sending run in its file.
struct Contagens
{
    int pessoasInseridas = 0;
    int pessoasAtualizadas = 0;
    int domiciliosInseridos = 0;
    int domiciliosAtualizados = 0;
    // Households with no host person to keep them under.
    int domiciliosIgnorados = 0;
    int visitasInseridas = 0;
    // Visits the host already had (same unit, person and day).
    int visitasDuplicadas = 0;
    // Visits of a person the host or the file does not have.
    int visitasIgnoradas = 0;
    int separados = 0;
    // Columns changed on both sides since the file was sent.
    int conflitos = 0;
    // Records the same tablet work had already brought in, left alone (not kept in the history).
    int jaRecebidos = 0;
    // Sending runs: what the file sent held.
    int pessoasEnviadas = 0;
    int domiciliosEnviados = 0;
    int visitasEnviadas = 0;

    Contagens &operator+=(const Contagens &outras);
    bool operator==(const Contagens &) const = default;
};

// One record a receiving run set aside, and why.
struct RegistroSeparado
{
    // "pessoa", "domicílio" or "visita".
    QString tabela;
    // Its key in the tablet file (code, or the visit's entry number).
    QString chave;
    QString nome;
    QString motivo;
    // The received copy that holds it (a file name in Recebidos).
    QString copia;
    // Filled when read back from the history.
    qint64 execucao = 0;
    QDateTime inicio;
    // Until a later run that went to its end on the same copy.
    bool pendente = true;
};

// One run of one agent, as the history keeps it.
struct Execucao
{
    qint64 id = 0;
    TipoExecucao tipo = TipoExecucao::Recebimento;
    // The agent's health-card number: what names his file, and his tablet's history.
    QString cartao;
    QDateTime inicio;
    QDateTime fim;
    // How it ended (SituacaoDe) and the text the operator was shown ("ok" when clean).
    QString situacao;
    QString texto;
    Contagens contagens;
    // Receiving only: the received copy (file name in Recebidos), the tablet's file as the
    // server had it (size, and when the tablet wrote it; invalid when unknown), and whether it
    // held work the tablet had not been sent (it differed from the last file sent).
    QString copia;
    qint64 tamanhoArquivo = -1;
    QDateTime arquivoModificado;
    bool trabalhoNovo = false;
    // Receiving only: which file sent the tablet's file started from, as the run's log said it.
    QString origem;
    // The operation it was part of (OperacaoEmAndamento::identificador()): a batch run's agents
    // share it. Empty for runs kept by earlier versions.
    QString processamento;
    QList<RegistroSeparado> separados;
    // Receiving only, not kept: the tablet records the run wrote (RegistroSeparado's table name
    // and key); one set aside earlier stops waiting.
    QList<std::pair<QString, QString>> gravados;

    // A receiving run that went to its end (clean or with records set aside), a sending run
    // whose file reached the server.
    bool bemSucedida() const;
    // "ok", or the text the operator was shown ("interrompido" for a stop without one).
    QString resultado() const;
};

// The stored names of how a run ended.
namespace SituacaoExecucao {
inline const QString Ok = QStringLiteral("ok");
inline const QString ComSeparados = QStringLiteral("separados");
inline const QString Parada = QStringLiteral("parada");
inline const QString FalhaEnvio = QStringLiteral("falha-envio");
inline const QString TabletEnviouNovo = QStringLiteral("tablet-enviou-novo");
inline const QString Falha = QStringLiteral("falha");
} // namespace SituacaoExecucao

QString SituacaoDe(const Resultado &resultado);
QString NomeTipo(TipoExecucao tipo);
