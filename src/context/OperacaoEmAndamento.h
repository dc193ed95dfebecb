#pragma once

#include <memory>

#include <QString>

class TravaPasta;

// Only one operation that uses the data module may run at a time: an export, an import,
// a batch run or the connection-file upload. Runs pump the event loop, so a click, a tray
// command or a timer tick can arrive in the middle of one; each entry takes this mark first
// and a second one is refused instead of started.
class OperacaoEmAndamento
{
public:
    enum class Alcance
    {
        // This process only (the window's own steps: login, choosing an agent ...).
        Processo,
        // Also the settings folder's lock across processes (TravaPasta): the runs that work
        // the folder's files and the FTP server.
        Pasta,
    };

    // Takes the mark; raises Erro naming the running operation when it is taken, here or, for
    // Alcance::Pasta, by another process on the same settings folder.
    explicit OperacaoEmAndamento(const QString &descricao, Alcance alcance = Alcance::Processo);
    ~OperacaoEmAndamento();
    OperacaoEmAndamento(const OperacaoEmAndamento &) = delete;
    OperacaoEmAndamento &operator=(const OperacaoEmAndamento &) = delete;

    static bool ativa();
    // What is running ("exportação", "importação" ...), empty when nothing is.
    static QString descricao();
    // What a refused operation tells the operator while one is running.
    static QString aviso();
    // What the last refused take was told: the running operation of this process or of another.
    static QString ultimaRecusa();

    // Names the operation under way among all of every process (when it started, to the
    // millisecond, and this process): the history gathers the agents' runs of one batch by it.
    // Empty outside an operation.
    static QString identificador();

    // Whether the operation under way has not said `aviso` yet, noting that it now has: a
    // note about the whole run goes once into its log however many FTP sessions it opens.
    // Always true outside an operation.
    static bool primeiraVez(const QString &aviso);

private:
    std::unique_ptr<TravaPasta> m_trava;
};
