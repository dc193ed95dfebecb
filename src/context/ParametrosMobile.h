#pragma once

#include <QString>

// The batch schedule and the export options, as the host table ParametrosMobile keeps them
// for every copy of the integrator on the same host database, and as the main window shows
// them. The window binds its controls to these fields; nothing here touches a database.
struct ParametrosMobile
{
    // The texts of the three hour boxes ("hh:mm"), not checked. An empty text (a null
    // column) and the blank mask "  :  " both mean an empty box.
    QString HoraAgendamento1;
    QString HoraAgendamento2;
    QString HoraAgendamento3;

    // The export options, in the order of the table's columns.
    bool IncluirTodasAreas = false;
    bool IncluirTodasMicro = false;
    bool CartaoSusTodos = false;
    bool CartaoSus7 = false;
    bool CartaoSus8 = false;
    bool CartaoSusBranco = false;
    bool CartaoSusBloqAlt = false;
    bool CartaoSusBloqInc = false;

    bool operator==(const ParametrosMobile &) const = default;
};

// How a flag is stored: "Sim" for yes, "Não" for no.
QString TextoOpcao(bool marcada);
// Only the exact text "Sim" is yes; "sim", "S", empty and null are no.
bool OpcaoMarcada(const QString &texto);

// "Todos os Cartões" set to `marcado`: when it becomes checked, "Cartão SUS 7..." and
// "Cartão SUS 8..." are checked too; unchecking it, or checking it again when it already
// was, changes nothing else. Apply it when that box changes, never on other changes, or a
// card box unticked by hand would be ticked again.
ParametrosMobile DefineCartaoSusTodos(ParametrosMobile parametros, bool marcado);
