#pragma once

#include "base/SimNao.h"

#include <QString>

// The eight export options, by name: the people of every area or micro-area instead of the
// agent's own, the four health-card filters, and two flags the tablet alone uses. In the order
// of the settings table's columns.
struct OpcoesExportacao
{
    bool IncluirTodasAreas = false;
    bool IncluirTodasMicro = false;
    bool CartaoSusTodos = false;
    bool CartaoSus7 = false;
    bool CartaoSus8 = false;
    bool CartaoSusBranco = false;
    bool CartaoSusBloqAlt = false;
    bool CartaoSusBloqInc = false;

    bool operator==(const OpcoesExportacao &) const = default;
};

// The batch schedule and the export options, as the host table ParametrosMobile keeps them
// for every copy of the integrator on the same host database, and as the main window shows
// them. The window binds its controls to these fields; nothing here touches a database.
struct ParametrosMobile : OpcoesExportacao
{
    // The texts of the three hour boxes ("hh:mm"), not checked. An empty text (a null
    // column) and the blank mask "  :  " both mean an empty box.
    QString HoraAgendamento1;
    QString HoraAgendamento2;
    QString HoraAgendamento3;

    bool operator==(const ParametrosMobile &) const = default;
};

// "Todos os Cartões" set to `marcado`: when it becomes checked, "Cartão SUS 7..." and
// "Cartão SUS 8..." are checked too; unchecking it, or checking it again when it already
// was, changes nothing else. Apply it when that box changes, never on other changes, or a
// card box unticked by hand would be ticked again.
ParametrosMobile DefineCartaoSusTodos(ParametrosMobile parametros, bool marcado);
