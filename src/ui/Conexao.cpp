// The connection tab of the service mode: the integrator's FTP account and the tablets'
// connection file.
#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "transfer/ArquivoConexao.h"
#include "transfer/ContaConexao.h"
#include "ui/FMenuQueloIntegradorMobile.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

void TFMenuQueloIntegradorMobile::BGravarConexaoClick()
{
    // Stored as typed, nothing checked; a file that cannot be written reaches the report.
    GravaContaFtp(DM().configuracao(), EUser->text(), EPassword->text(), EHost->text());
}

void TFMenuQueloIntegradorMobile::Button3Click()
{
    std::optional<OperacaoEmAndamento> marca;
    if (!tomaMarca(marca, u"envio do arquivo de conexão"_s))
        return;
    PublicaArquivoConexao(DM(), painel());
}
