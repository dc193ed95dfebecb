// The export options bound to their boxes, loaded when the window is shown and saved by
// "Gravar".
#include "ui/PaginaOpcoes.h"

#include "context/ParametrosMobileHost.h"
#include "ui/ContextoJanela.h"
#include "ui/Controles.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Controles;

namespace {

// Makes a box that starts disabled; HabilitaItens later enables it through setOpcoesHabilitadas.
QCheckBox *opcao(const QString &nome, const QString &texto)
{
    auto *c = cria<QCheckBox>(nome, texto);
    // Only a login enables them.
    c->setEnabled(false);
    return c;
}

} // namespace

PaginaOpcoes::PaginaOpcoes(ContextoJanela &contexto, QWidget *parent)
    : QWidget(parent), m_contexto(contexto)
{
    setObjectName(u"TSOpcoes"_s);
    CBIncluirTodasAreas = opcao(u"CBIncluirTodasAreas"_s, u"Inluir todas as Áreas"_s);
    CBIncluirTodasMicro = opcao(u"CBIncluirTodasMicro"_s, u"Inluir todas as Micro Areas"_s);
    CBCartaoSusTodos = opcao(u"CBCartaoSusTodos"_s, u"Todos os Cartões"_s);
    CBCartaoSus7 = opcao(u"CBCartaoSus7"_s, u"Cartão SUS 7..."_s);
    CBCartaoSus8 = opcao(u"CBCartaoSus8"_s, u"Cartão SUS 8..."_s);
    CBCartaoSusBranco = opcao(u"CBCartaoSusBranco"_s, u"Em Branco"_s);
    CBCartaoSusBloqAlt = opcao(u"CBCartaoSusBloqAlt"_s, u"Bloquear Alteração"_s);
    CBCartaoSusBloqInc = opcao(u"CBCartaoSusBloqInc"_s, u"Bloquear Inclusão"_s);
    BGravarDados = botao(u"BGravarDados"_s, u"Gravar"_s);

    // The first column holds the area options, the second the card filters and the third the two
    // blocking options. The empty fourth column takes the spare width.
    auto *grade = new QGridLayout;
    grade->addWidget(CBIncluirTodasAreas, 0, 0);
    grade->addWidget(CBIncluirTodasMicro, 1, 0);
    grade->addWidget(CBCartaoSusTodos, 0, 1);
    grade->addWidget(CBCartaoSus7, 1, 1);
    grade->addWidget(CBCartaoSus8, 2, 1);
    grade->addWidget(CBCartaoSusBranco, 3, 1);
    grade->addWidget(CBCartaoSusBloqAlt, 0, 2);
    grade->addWidget(CBCartaoSusBloqInc, 1, 2);
    grade->setColumnStretch(3, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BGravarDados);
    botoes->addStretch(1);
    auto *l = new QVBoxLayout(this);
    l->addLayout(grade);
    // This stretch sits between the grid and the button row, so "Gravar" stays at the bottom of
    // the page.
    l->addStretch(1);
    l->addLayout(botoes);

    m_contexto.liga(BGravarDados, &QPushButton::clicked, this, [this] { BGravarDadosClick(); });
    // The signal is toggled and not clicked, so the handler also runs when mostraOpcoes changes
    // the box from code.
    m_contexto.liga(CBCartaoSusTodos, &QCheckBox::toggled, this,
                    [this] { CBCartaoSusTodosClick(); });
}

// Writes only the eight options of this page; other members of `p`, such as the schedule times,
// keep the caller's values. Disabled boxes keep their ticks, so the result is the same when logged
// out.
void PaginaOpcoes::leOpcoes(ParametrosMobile &p) const
{
    p.IncluirTodasAreas = CBIncluirTodasAreas->isChecked();
    p.IncluirTodasMicro = CBIncluirTodasMicro->isChecked();
    p.CartaoSusTodos = CBCartaoSusTodos->isChecked();
    p.CartaoSus7 = CBCartaoSus7->isChecked();
    p.CartaoSus8 = CBCartaoSus8->isChecked();
    p.CartaoSusBranco = CBCartaoSusBranco->isChecked();
    p.CartaoSusBloqAlt = CBCartaoSusBloqAlt->isChecked();
    p.CartaoSusBloqInc = CBCartaoSusBloqInc->isChecked();
}

void PaginaOpcoes::mostraOpcoes(const ParametrosMobile &p)
{
    CBIncluirTodasAreas->setChecked(p.IncluirTodasAreas);
    CBIncluirTodasMicro->setChecked(p.IncluirTodasMicro);
    // Checking "Todos os Cartões" ticks the 7 and 8 boxes; they are set after it, so what
    // was stored for them wins.
    CBCartaoSusTodos->setChecked(p.CartaoSusTodos);
    CBCartaoSus7->setChecked(p.CartaoSus7);
    CBCartaoSus8->setChecked(p.CartaoSus8);
    CBCartaoSusBranco->setChecked(p.CartaoSusBranco);
    CBCartaoSusBloqAlt->setChecked(p.CartaoSusBloqAlt);
    CBCartaoSusBloqInc->setChecked(p.CartaoSusBloqInc);
}

void PaginaOpcoes::CBCartaoSusTodosClick()
{
    if (CBCartaoSusTodos->isChecked()) {
        CBCartaoSus7->setChecked(true);
        CBCartaoSus8->setChecked(true);
    }
}

void PaginaOpcoes::BGravarDadosClick()
{
    // Passes the function that stores the values, not the values themselves. In the window's
    // gravaParametros they are read from the controls once the operation mark is held, and an
    // exception from the storing function is shown as a message.
    m_contexto.gravaParametros(&GravaOpcoesExportacao, u"gravação das opções"_s);
}

// Changes only whether the boxes can be used, never their ticks, so logging out does not alter the
// options an export reads from them. A new option box must be added to this list, or it stays
// disabled as opcao made it.
void PaginaOpcoes::setOpcoesHabilitadas(bool habilitadas)
{
    for (QCheckBox *c : {CBIncluirTodasAreas, CBIncluirTodasMicro, CBCartaoSusTodos, CBCartaoSus7,
                         CBCartaoSus8, CBCartaoSusBranco, CBCartaoSusBloqAlt, CBCartaoSusBloqInc})
        c->setEnabled(habilitadas);
}

QWidget *PaginaOpcoes::encadeiaTab(QWidget *anterior)
{
    // The list gives the tab order, going down each grid column in turn and ending at "Gravar".
    // Without the qualifier the name would find this method and not the helper.
    return Controles::encadeiaTab(anterior,
                                  {CBIncluirTodasAreas, CBIncluirTodasMicro, CBCartaoSusTodos,
                                   CBCartaoSus7, CBCartaoSus8, CBCartaoSusBranco,
                                   CBCartaoSusBloqAlt, CBCartaoSusBloqInc, BGravarDados});
}
