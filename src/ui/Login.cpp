// Showing the window and the login: the logged-out state after every showing, users of the
// host system, and the service mode that opens the connection tab.
#include "base/Criptografia.h"
#include "base/Versao.h"
#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "context/ParametrosMobileHost.h"
#include "ui/ContextoJanela.h"
#include "ui/FMenuQueloIntegradorMobile.h"
#include "ui/PaginaConexao.h"
#include "ui/PaginaOpcoes.h"
#include "ui/PaginaSituacao.h"
#include "ui/PaginaTodos.h"
#include "ui/PaginaUnico.h"
#include "ui/RelatorioErros.h"

#include <QLineEdit>
#include <QTabWidget>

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
    TSConexao->preencheContaFtp();
    // Logged out means a password must be typed again: one left in its box from before the
    // window went to the tray would let anybody who opens it in with one click.
    ESenha->clear();

    std::optional<OperacaoEmAndamento> marca;
    if (!m_contexto->tomaMarca(marca, u"leitura das configurações"_s)) {
        // The running operation keeps its connections and reads the options from the
        // controls as they are: the window only returns to the logged-out state.
        DesabilitaItens();
        return;
    }
    // Its errors reach the application's report; the settings are then not loaded.
    m_contexto->DM().ConfiguraConexoes();
    DesabilitaItens();

    ParametrosMobile parametros = parametrosDosControles();
    QString erro;
    try {
        CarregaParametrosMobile(m_contexto->DM(), parametros);
    } catch (const std::exception &e) {
        // The columns read before the failure keep their new values.
        erro = TextoDoErro(e);
    }
    marca.reset();
    mostraParametros(parametros);
    if (!erro.isEmpty())
        m_contexto->mostraErroDigitado(erro);
}

bool TFMenuQueloIntegradorMobile::usuarioCadastrado(const QString &usuario, const QString &senha)
{
    TDM &dm = m_contexto->DM();
    HostQuery &q = dm.IBQuery1;
    q.close();
    q.clearSql();
    q.sql() << u"select * from Usuarios where Upper(Usuario) = :pusuario and (Senha = :psenha "
               u"or Senha = :psenha2 )"_s;
    // The stored password may be scrambled or plain. The host's users table has always held
    // the plain scrambler's form, never the INI files' variant.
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
    if (!m_contexto->tomaMarca(marca, u"login"_s))
        return;
    DesabilitaItens();
    TSConexao->preencheContaFtp();

    // No service password in the deployment: no service mode.
    const QString senhaServico = m_contexto->DM().configuracao().senhaServico();
    const auto ehServico = [&] {
        return !senhaServico.isEmpty() && ESenha->text() == senhaServico;
    };
    bool recusado = false;
    QString erro;
    try {
        if (!EUsuario->text().isEmpty() && !ESenha->text().isEmpty()) {
            m_contexto->DM().reconectaHost();
            if (!usuarioCadastrado(EUsuario->text(), ESenha->text()) && !ehServico()) {
                recusado = true;
            } else {
                if (!ehServico())
                    HabilitaItens();
                PageControl1->setCurrentWidget(TSUnico);
                TSUnico->focaCodigo();
            }
        }
    } catch (const std::exception &e) {
        m_contexto->desfazTransacaoHost();
        erro = TextoDoErro(e);
    }
    marca.reset();

    if (!erro.isEmpty()) {
        m_contexto->mostraErroDigitado(erro);
        return;
    }
    if (recusado) {
        m_contexto->mensagem(u"Usuário ou Senha incorretos!"_s);
        EUsuario->clear();
        ESenha->clear();
        EUsuario->setFocus();
    }
    mostraConexao(ehServico());
}

void TFMenuQueloIntegradorMobile::HabilitaItens()
{
    TSUnico->habilitaItens();
    TSOpcoes->setOpcoesHabilitadas(true);
    TSTodos->setAgendamentoHabilitado(true);
    TSSituacao->setReimportacaoHabilitada(true);
}

void TFMenuQueloIntegradorMobile::DesabilitaItens()
{
    TSUnico->desabilitaItens();
    TSOpcoes->setOpcoesHabilitadas(false);
    TSTodos->setAgendamentoHabilitado(false);
    TSSituacao->setReimportacaoHabilitada(false);
}
