#pragma once

#include <QString>

// One operation per settings folder, across processes: a window and a command from cron, or two
// commands, that work the same folder (the same template, received file and FTP names) never
// run an export, an import, a batch run or the connection-file upload at once. The lock is the
// operating system's on `Operacao.lock` in the folder (see TravaArquivo), so a process that
// dies lets it go; the file says what holds it and the process id.
class TravaPasta
{
public:
    // The folder whose lock is taken from now on; empty: none, and taking it does nothing (the
    // one-operation mark is then this process's alone). The command line sets it for the window
    // and every command.
    static void definePasta(const QString &pasta);
    static QString pasta();
    static QString arquivo(const QString &pasta);

    // Takes the folder's lock for `descricao` ("exportação", "importação" ...), or raises Erro
    // with aviso() when another process holds it, before anything is started. Within this
    // process it is taken again freely while held: a command takes it before it opens
    // anything, and the run it starts takes it again with its own one-operation mark.
    explicit TravaPasta(const QString &descricao);
    ~TravaPasta();
    TravaPasta(const TravaPasta &) = delete;
    TravaPasta &operator=(const TravaPasta &) = delete;

    // What a process refused by the holder `descricao` (of process `pid`) is told.
    static QString aviso(const QString &descricao, qint64 pid);

private:
    // Whether this one counts among the holders of this process.
    bool m_conta = false;
};
