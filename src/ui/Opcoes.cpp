// The synchronisation settings bound to the controls: the schedule boxes and the export
// options, loaded when the window is shown and saved by their buttons.
#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "context/ParametrosMobileHost.h"
#include "ui/FMenuQueloIntegradorMobile.h"
#include "ui/MaskEdit.h"
#include "ui/RelatorioErros.h"

#include <QCheckBox>

using namespace Qt::StringLiterals;

ParametrosMobile TFMenuQueloIntegradorMobile::parametrosDosControles() const
{
    ParametrosMobile p;
    p.HoraAgendamento1 = MEHorario1->texto();
    p.HoraAgendamento2 = MEHorario2->texto();
    p.HoraAgendamento3 = MEHorario3->texto();
    p.IncluirTodasAreas = CBIncluirTodasAreas->isChecked();
    p.IncluirTodasMicro = CBIncluirTodasMicro->isChecked();
    p.CartaoSusTodos = CBCartaoSusTodos->isChecked();
    p.CartaoSus7 = CBCartaoSus7->isChecked();
    p.CartaoSus8 = CBCartaoSus8->isChecked();
    p.CartaoSusBranco = CBCartaoSusBranco->isChecked();
    p.CartaoSusBloqAlt = CBCartaoSusBloqAlt->isChecked();
    p.CartaoSusBloqInc = CBCartaoSusBloqInc->isChecked();
    return p;
}

void TFMenuQueloIntegradorMobile::mostraParametros(const ParametrosMobile &p)
{
    MEHorario1->setText(p.HoraAgendamento1);
    MEHorario2->setText(p.HoraAgendamento2);
    MEHorario3->setText(p.HoraAgendamento3);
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

void TFMenuQueloIntegradorMobile::CBCartaoSusTodosClick()
{
    if (CBCartaoSusTodos->isChecked()) {
        CBCartaoSus7->setChecked(true);
        CBCartaoSus8->setChecked(true);
    }
}

void TFMenuQueloIntegradorMobile::gravaParametros(void (*grava)(TDM &, const ParametrosMobile &),
                                                  const QString &descricao)
{
    std::optional<OperacaoEmAndamento> marca;
    if (!tomaMarca(marca, descricao))
        return;
    QString erro;
    try {
        // Rolls the host transaction back itself when it fails.
        grava(DM(), parametrosDosControles());
    } catch (const std::exception &e) {
        erro = TextoDoErro(e);
    }
    marca.reset();
    if (!erro.isEmpty())
        mostraErroDigitado(erro);
}

void TFMenuQueloIntegradorMobile::BGravarClick()
{
    gravaParametros(&GravaAgendamento, u"gravação do agendamento"_s);
}

void TFMenuQueloIntegradorMobile::BGravarDadosClick()
{
    gravaParametros(&GravaOpcoesExportacao, u"gravação das opções"_s);
}
