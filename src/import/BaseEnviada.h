#pragma once

#include "db/MobileConnection.h"
#include "db/MobileQuery.h"
#include "mobile/FormaMobile.h"

#include <optional>

#include <QString>

class Painel;

// The last file sent to the agent's tablet, read during an import: the rows the tablet
// started from, by their tablet key (for an exported record, its host code).
class BaseEnviada
{
public:
    // Opens `caminho` when there is such a file; one that cannot be read counts as none (the
    // log says so): the run then writes as it would without it.
    BaseEnviada(const QString &caminho, Painel &painel);
    BaseEnviada(const BaseEnviada &) = delete;
    BaseEnviada &operator=(const BaseEnviada &) = delete;

    bool existe() const { return m_existe; }

    // The person's pessoas row with its pessoasSocioDem columns, the household's row, the
    // person's health conditions; nothing when the file sent had no such row.
    std::optional<LinhaMobile> pessoa(const QString &codigo);
    std::optional<LinhaMobile> domicilio(const QString &codigo);
    std::optional<LinhaMobile> condicoesSaude(const QString &codigo);

private:
    std::optional<LinhaMobile> linha(MobileQuery &q, const QString &codigo);

    MobileConnection m_conexao;
    MobileQuery m_pessoa;
    MobileQuery m_domicilio;
    MobileQuery m_condicoes;
    bool m_existe = false;
};
