#pragma once

#include <QString>

// Only one operation that uses the data module may run at a time: an export, an import,
// a batch run or the connection-file upload. Runs pump the event loop, so a click, a tray
// command or a timer tick can arrive in the middle of one; each entry takes this mark first
// and a second one is refused instead of started.
class OperacaoEmAndamento
{
public:
    // Takes the mark; raises Erro naming the running operation when it is taken.
    explicit OperacaoEmAndamento(const QString &descricao);
    ~OperacaoEmAndamento();
    OperacaoEmAndamento(const OperacaoEmAndamento &) = delete;
    OperacaoEmAndamento &operator=(const OperacaoEmAndamento &) = delete;

    static bool ativa();
    // What is running ("exportação", "importação" ...), empty when nothing is.
    static QString descricao();
    // What a refused operation tells the operator while one is running.
    static QString aviso();
};
