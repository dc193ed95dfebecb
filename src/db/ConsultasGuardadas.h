#pragma once

#include <memory>
#include <vector>

#include <QString>

class MobileConnection;
class MobileQuery;

// The statements on a SQLite file of the program's own (the run history, the sync state),
// each prepared the first time its text is used and only re-bound after that, with what such a
// file needs to tell whether it is one of the program's and which version of its tables it has.
class ConsultasGuardadas
{
public:
    explicit ConsultasGuardadas(MobileConnection &conexao);
    ~ConsultasGuardadas();
    ConsultasGuardadas(const ConsultasGuardadas &) = delete;
    ConsultasGuardadas &operator=(const ConsultasGuardadas &) = delete;

    MobileQuery &consulta(const QString &sql);
    // Drops every statement (before the file is closed or replaced).
    void limpa();

    // The file's "pragma user_version".
    int versao();
    // Whether the file has no tables at all (a new, empty file).
    bool vazio();
    // Runs a script (several statements, no parameters) in one transaction.
    void executaEmTransacao(const QString &script);

private:
    MobileConnection &m_conexao;
    std::vector<std::unique_ptr<MobileQuery>> m_consultas;
};
