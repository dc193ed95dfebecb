// Showing the window and the login: the logged-out state after every showing, users of the
// host system, and the service mode that opens the connection tab.
#include "base/Criptografia.h"
#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "context/ParametrosMobileHost.h"
#include "transfer/ContaConexao.h"
#include "ui/CaixaMensagem.h"
#include "ui/FMenuQueloIntegradorMobile.h"
#include "ui/MaskEdit.h"
#include "ui/RelatorioErros.h"
#include "ui/Versao.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The host compares the stored name upper-cased; only a to z of the typed one are.
QString maiusculasAZ(QString texto)
{
    for (QChar &c : texto) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return texto;
}

} // namespace

void TFMenuQueloIntegradorMobile::FormShow()
{
    setWindowTitle(TituloAplicacao + u"          Versão "_s + VersaoPrograma +
                   u"         Compativel com Quelo "_s + VersaoQueloMinima + u" ou superior"_s);
    PageControl1->setCurrentWidget(TSUnico);
    mostraConexao(false);
    preencheContaFtp();
    // Logged out means a password must be typed again: one left in its box from before the
    // window went to the tray would let anybody who opens it in with one click.
    ESenha->clear();

    std::optional<OperacaoEmAndamento> marca;
    if (!tomaMarca(marca, u"leitura das configurações"_s)) {
        // The running operation keeps its connections and reads the options from the
        // controls as they are: the window only returns to the logged-out state.
        DesabilitaItens();
        return;
    }
    // Its errors reach the application's report; the settings are then not loaded.
    DM().ConfiguraConexoes();
    DesabilitaItens();

    ParametrosMobile parametros = parametrosDosControles();
    QString erro;
    try {
        CarregaParametrosMobile(DM(), parametros);
    } catch (const std::exception &e) {
        // The columns read before the failure keep their new values.
        erro = TextoDoErro(e);
    }
    marca.reset();
    mostraParametros(parametros);
    if (!erro.isEmpty())
        mostraErroDigitado(erro);
}

void TFMenuQueloIntegradorMobile::preencheContaFtp()
{
    const ContaFtp conta = LeContaFtp(DM().configuracao());
    EUser->setText(conta.usuario);
    EPassword->setText(conta.senha);
    EHost->setText(conta.host);
}

bool TFMenuQueloIntegradorMobile::usuarioCadastrado(const QString &usuario, const QString &senha)
{
    TDM &dm = DM();
    HostQuery &q = dm.IBQuery1;
    q.close();
    q.clearSql();
    q.sql() << u"select * from Usuarios where Upper(Usuario) = :pusuario and (Senha = :psenha "
               u"or Senha = :psenha2 )"_s;
    // The stored password may be scrambled or plain.
    q.paramByName(u"pusuario"_s).setAsString(maiusculasAZ(usuario));
    q.paramByName(u"psenha"_s)
        .setAsString(Criptografa(senha, dm.configuracao().chaveCriptografia()));
    q.paramByName(u"psenha2"_s).setAsString(senha);
    q.open();
    q.fetchAll();
    q.first();
    const bool achou = !q.isEmpty();
    // Nothing is kept open while the operator works: a transaction left active for hours
    // holds back the host database's garbage collection.
    q.close();
    if (dm.IBTransaction.inTransaction())
        dm.IBTransaction.rollback();
    return achou;
}

void TFMenuQueloIntegradorMobile::BValidarClick()
{
    std::optional<OperacaoEmAndamento> marca;
    if (!tomaMarca(marca, u"login"_s))
        return;
    DesabilitaItens();
    preencheContaFtp();

    // No service password in the deployment: no service mode.
    const QString senhaServico = DM().configuracao().senhaServico();
    const auto ehServico = [&] {
        return !senhaServico.isEmpty() && ESenha->text() == senhaServico;
    };
    bool recusado = false;
    QString erro;
    try {
        if (!EUsuario->text().isEmpty() && !ESenha->text().isEmpty()) {
            if (!usuarioCadastrado(EUsuario->text(), ESenha->text()) && !ehServico()) {
                recusado = true;
            } else {
                if (!ehServico())
                    HabilitaItens();
                PageControl1->setCurrentWidget(TSUnico);
                if (ECodProfissional->isEnabled())
                    ECodProfissional->setFocus();
            }
        }
    } catch (const std::exception &e) {
        desfazTransacaoHost();
        erro = TextoDoErro(e);
    }
    marca.reset();

    if (!erro.isEmpty()) {
        mostraErroDigitado(erro);
        return;
    }
    if (recusado) {
        mensagem(u"Usuário ou Senha incorretos!"_s);
        EUsuario->clear();
        ESenha->clear();
        EUsuario->setFocus();
    }
    mostraConexao(ehServico());
}

void TFMenuQueloIntegradorMobile::HabilitaItens()
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             ECodProfissional, SPProfissional, CBIncluirTodasAreas, CBIncluirTodasMicro,
             CBCartaoSusTodos, CBCartaoSus7, CBCartaoSus8, GBAgendamento, CBCartaoSusBranco,
             CBCartaoSusBloqAlt, CBCartaoSusBloqInc})
        w->setEnabled(true);
    if (!ECodProfissional->text().isEmpty() && !LNomeProfissional->text().isEmpty()) {
        for (QWidget *w : std::initializer_list<QWidget *>{BTransferirParaMobile, BBaixarArquivoFtp,
                                                           MEDataInicial, MEDataFinal})
            w->setEnabled(true);
    }
}

void TFMenuQueloIntegradorMobile::DesabilitaItens()
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             ECodProfissional, SPProfissional, BTransferirParaMobile, BBaixarArquivoFtp,
             MEDataInicial, MEDataFinal, CBIncluirTodasAreas, CBIncluirTodasMicro, CBCartaoSusTodos,
             CBCartaoSus7, CBCartaoSus8, CBCartaoSusBranco, CBCartaoSusBloqAlt, CBCartaoSusBloqInc,
             GBAgendamento})
        w->setEnabled(false);
}
