#pragma once

#include "mobile/FormaMobile.h"

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

class Importacao;

// The tablet's way of saying "no death date".
inline const QString SemObitoTablet = QStringLiteral("2018/01/19");

class MobileQuery;

// Which host columns of one record the tablet saved are written, column by column. A column
// is written only when the tablet changed what it is made of (its tablet columns) from what
// the tablet was given; what the tablet did not touch stays as the host has it now, host edits
// since the export included. Without the file sent, what the host would send now stands in for
// it. A column the tablet changed that the host changed too since the file was sent is a
// conflict: the tablet's value is written and the conflict reported.
class Mescla
{
public:
    // A record new to the host: every column written.
    Mescla() = default;
    // `tablet`: the row the tablet saved; `base`: its row in the file sent (none when that file
    // had no such row or there is no such file); `host`: the host record in the tablet's form
    // (FormaMobile), and `hostBruto` its values as the host keeps them, by lower-case name.
    // `tabela` and `codigo` name the host record in a conflict.
    Mescla(const MobileQuery &tablet, std::optional<LinhaMobile> base, LinhaMobile host,
           LinhaMobile hostBruto, QString tabela, QString codigo);

    // Whether host column `coluna`, made of the tablet's `origem` columns, is written with
    // `valor`. A conflict is noted, to be reported once the record is written.
    bool escreve(const QString &coluna, const QStringList &origem, const QString &valor);
    // Whether anything of `origem` changed on the tablet.
    bool mudou(const QStringList &origem) const;

    // The conflicts noted: one audit line each, then one line of the operator's log each,
    // "Conflito (ACS <card>): <table>, código <code>, coluna <column>: no Quelo "<host value>",
    // no tablet "<tablet value>"". The audit line's kind is "Conflito" in Situacao when the host's
    // column holds the word, else "U" with OutrasInfo beginning "Conflito: "; its details are
    // cut to what OutrasInfo holds, both values kept as far as they go (TextoConflito).
    void relata(Importacao &imp, const QString &usuario, const QString &tabelaLog);

private:
    QString tablet(const QString &coluna) const;
    static bool mesmo(const QString &coluna, const QString &a, const QString &b);

    const MobileQuery *m_tablet = nullptr;
    std::optional<LinhaMobile> m_base;
    LinhaMobile m_host;
    LinhaMobile m_hostBruto;
    QString m_tabela;
    QString m_codigo;
    struct Conflito
    {
        QString coluna;
        QString host;
        QString tablet;
    };
    QList<Conflito> m_conflitos;
};

// The details of a conflict in at most `largura` characters (no limit when negative): the full
// text when it fits, else shorter forms, each value cut (with "…") to an even share of the room.
QString TextoConflito(const QString &tabela, const QString &codigo, const QString &coluna,
                      const QString &host, const QString &tablet, int largura);

// A host record in the tablet's form (FormaMobile): `mobile` its row (for a person the pessoas
// and pessoasSocioDem columns, `condicoes` the pessoasCondSaude ones), and `bruto` every value
// of the statement that read it as the host keeps it, by lower-case name.
struct RegistroHost
{
    LinhaMobile mobile;
    LinhaMobile condicoes;
    LinhaMobile bruto;
};

// The host person of `codigo`; nothing when the host has no such person.
std::optional<RegistroHost> PessoaNoHost(Importacao &imp, const QString &codigo);
// The household of `codigo` (Domicilios columns); nothing when the host has none.
std::optional<RegistroHost> DomicilioNoHost(Importacao &imp, const QString &codigo);
