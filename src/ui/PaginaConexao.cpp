#include "ui/PaginaConexao.h"

#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "sync/VerificaImplantacao.h"
#include "transfer/ArquivoConexao.h"
#include "transfer/ContaConexao.h"
#include "ui/ContextoJanela.h"
#include "ui/Controles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Controles;

PaginaConexao::PaginaConexao(ContextoJanela &contexto, QWidget *parent)
    : QWidget(parent), m_contexto(contexto)
{
    setObjectName(u"TSConexao"_s);
    Label10 = rotulo(u"Label10"_s, u"User:"_s);
    EUser = cria<QLineEdit>(u"EUser"_s);
    Label11 = rotulo(u"Label11"_s, u"Password:"_s);
    EPassword = cria<QLineEdit>(u"EPassword"_s);
    EPassword->setEchoMode(QLineEdit::Password);
    Label12 = rotulo(u"Label12"_s, u"Host:"_s);
    EHost = cria<QLineEdit>(u"EHost"_s);
    BGravarConexao = botao(u"BGravarConexao"_s, u"Gravar"_s);
    Button3 = botao(u"Button3"_s, u"Criar e subir arquivo de senhas para acesso ao FTP"_s);
    Button3->setToolTip(u"Cria arquivo com informações sobre hosts, usuarios e senhas de acesso "
                        u"e sobe para ficar disponível para os tablets baixarem"_s);
    BTestarConexao = botao(u"BTestarConexao"_s, u"Testar conexão"_s);
    BTestarConexao->setToolTip(u"Confere, sem mudar nada, os arquivos de configuração, o banco do "
                               u"Quelo, o banco modelo, a conta e as pastas do FTP (a conta "
                               u"destas caixas) e as pastas do programa"_s);
    Memo2 = memo(u"Memo2"_s);
    Memo2->setVisible(false);

    auto *grade = new QGridLayout;
    grade->addWidget(Label10, 0, 0);
    grade->addWidget(EUser, 0, 1);
    grade->addWidget(Label11, 1, 0);
    grade->addWidget(EPassword, 1, 1);
    grade->addWidget(Label12, 2, 0);
    grade->addWidget(EHost, 2, 1);
    grade->setColumnStretch(2, 1);
    for (QLineEdit *e : {EUser, EPassword, EHost})
        e->setFixedWidth(260);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BGravarConexao);
    botoes->addWidget(Button3);
    botoes->addWidget(BTestarConexao);
    botoes->addStretch(1);
    auto *l = new QVBoxLayout(this);
    l->addLayout(grade);
    l->addLayout(botoes);
    l->addWidget(Memo2);
    l->addStretch(1);

    m_contexto.liga(BGravarConexao, &QPushButton::clicked, this, [this] { BGravarConexaoClick(); });
    m_contexto.liga(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    m_contexto.liga(BTestarConexao, &QPushButton::clicked, this, [this] { BTestarConexaoClick(); });
}

// Overwrites edits that were not saved. The window calls this on each showing and at each login
// attempt that gets the operation mark.
void PaginaConexao::preencheContaFtp()
{
    const ContaFtp conta = LeContaFtp(m_contexto.DM().configuracao());
    EUser->setText(conta.usuario);
    EPassword->setText(conta.senha);
    EHost->setText(conta.host);
}

ContaFtp PaginaConexao::contaFtp() const
{
    // The values are matched by position, so this order must follow the members of ContaFtp.
    return {EUser->text(), EPassword->text(), EHost->text()};
}

void PaginaConexao::BGravarConexaoClick()
{
    // Stored as typed, all three at once; a value the file cannot hold, or a file that cannot
    // be written, changes nothing and reaches the report.
    GravaContaFtp(m_contexto.DM().configuracao(), EUser->text(), EPassword->text(), EHost->text());
}

void PaginaConexao::Button3Click()
{
    // The mark lives until the method returns, even by an exception, so it covers the whole
    // publication. If it is refused, nothing is sent.
    std::optional<OperacaoEmAndamento> marca;
    if (!m_contexto.tomaMarca(marca, u"envio do arquivo de conexão"_s,
                              OperacaoEmAndamento::Alcance::Pasta))
        return;
    PublicaArquivoConexao(m_contexto.DM(), m_contexto.painel());
}

void PaginaConexao::BTestarConexaoClick()
{
    // Not beside a transfer: the program has one FTP session at a time.
    std::optional<OperacaoEmAndamento> marca;
    if (!m_contexto.tomaMarca(marca, u"verificação da implantação"_s))
        return;
    Painel &painel = m_contexto.painel();
    QStringList linhas;
    bool tudoOk = true;
    for (const ItemVerificacao &item :
         VerificaImplantacao(m_contexto.DM().configuracao(), painel)) {
        linhas << LinhaVerificacao(item);
        painel.adicionaLog(linhas.last());
        tudoOk = tudoOk && item.ok;
    }
    marca.reset();
    m_contexto.mensagem((tudoOk ? u"Tudo certo.\n\n"_s : u"Há o que corrigir (FALHA):\n\n"_s) +
                            linhas.join(u'\n'),
                        QString(), tudoOk ? Painel::Icone::Informacao : Painel::Icone::Aviso);
}

QWidget *PaginaConexao::encadeiaTab(QWidget *anterior)
{
    return Controles::encadeiaTab(
        anterior, {EUser, EPassword, EHost, BGravarConexao, Button3, BTestarConexao});
}
