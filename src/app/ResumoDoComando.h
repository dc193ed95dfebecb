#pragma once

#include "historico/RegistroExecucao.h"

#include <QHash>
#include <QString>

struct Agente;

// Ends a command's run (exportar, importar, sincronizar) with its summary, however it ends: the
// agents' runs it saw end (ResumoExecucao), on standard output and in the log; nothing when no
// agent's run began (the command was refused, or stopped first, and said why). At a terminal,
// where the log lines were not shown, it also says where the log file is.
class ResumoDoComando
{
public:
    explicit ResumoDoComando(const QString &caminhoLog);
    ~ResumoDoComando();
    ResumoDoComando(const ResumoDoComando &) = delete;
    ResumoDoComando &operator=(const ResumoDoComando &) = delete;

    // The agent's name for the summary of the command under way (nothing outside one).
    static void nomeia(const Agente &agente);

private:
    ColetaExecucoes m_coleta;
    QHash<QString, QString> m_nomes;
    QString m_caminhoLog;
};
