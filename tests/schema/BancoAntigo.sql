-- A database as an older program left it: detail tables keyed by their parent's key and a
-- sequence number, composition rows naming their item by (movement, item number), payment types
-- keyed by their code, narrower or older column types, and no version records at all. Only the
-- columns that matter here are present; the build adds the others.
-- Statements end with ";" at the end of a line; a trigger ends with the line "END;".

CREATE TABLE grupo_produtos (
  idgrupoProduto INT(10) UNSIGNED NOT NULL AUTO_INCREMENT,
  descricao VARCHAR(30) NOT NULL,
  impressora INT(11) DEFAULT NULL,
  PRIMARY KEY (idgrupoProduto)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO grupo_produtos VALUES (1, 'GERAL', 3);

CREATE TABLE produtos (
  idProduto BIGINT(20) UNSIGNED NOT NULL AUTO_INCREMENT,
  idgrupoProduto INT(10) UNSIGNED DEFAULT NULL,
  nome VARCHAR(50) DEFAULT NULL,
  natReceitaPIS VARCHAR(3) DEFAULT NULL,
  natReceitaCOFINS VARCHAR(3) DEFAULT NULL,
  PRIMARY KEY (idProduto)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO produtos VALUES (1, 1, 'PIZZA GRANDE', '101', '102'), (2, 1, 'REFRIGERANTE', NULL, NULL),
  (3, 1, 'QUEIJO', NULL, NULL);

CREATE TABLE produtos_estoque (
  idProduto BIGINT(20) UNSIGNED NOT NULL,
  estoque DECIMAL(9,3) DEFAULT '0.000',
  PRIMARY KEY (idProduto),
  CONSTRAINT FK_produtosEstoque_produtos FOREIGN KEY (idProduto) REFERENCES produtos (idProduto)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO produtos_estoque VALUES (1, 0.000), (2, 46.000), (3, 7.250);

CREATE TABLE composicao (
  idComposto BIGINT(20) UNSIGNED NOT NULL,
  idComponente BIGINT(20) UNSIGNED NOT NULL,
  qtde DECIMAL(9,3) UNSIGNED NOT NULL DEFAULT '0.000',
  PRIMARY KEY (idComposto, idComponente),
  KEY FK_composicao_produtos_2 (idComponente),
  CONSTRAINT FK_composicao_produtos_1 FOREIGN KEY (idComposto) REFERENCES produtos (idProduto)
    ON DELETE CASCADE ON UPDATE CASCADE,
  CONSTRAINT FK_composicao_produtos_2 FOREIGN KEY (idComponente) REFERENCES produtos (idProduto)
    ON DELETE CASCADE ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO composicao VALUES (1, 2, 1.000), (1, 3, 0.250);

CREATE TABLE pessoas (
  idPessoa INT(10) UNSIGNED NOT NULL AUTO_INCREMENT,
  razaoSocial VARCHAR(60) DEFAULT NULL,
  complemento VARCHAR(15) DEFAULT NULL,
  idPlanoVenda INT(10) UNSIGNED DEFAULT NULL,
  PRIMARY KEY (idPessoa)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO pessoas VALUES (1, 'FORNECEDOR UM', 'SALA 1', NULL), (2, 'CLIENTE DOIS', 'APTO 22', 1);

CREATE TABLE fornecedor_produtos (
  idPessoa INT(10) UNSIGNED NOT NULL,
  idProduto BIGINT(20) UNSIGNED NOT NULL,
  codFornecedor VARCHAR(20) NOT NULL,
  PRIMARY KEY (idPessoa, idProduto),
  KEY FK1_fornecedorProdutos_produtos (idProduto),
  CONSTRAINT FK1_fornecedorProdutos_pessoas FOREIGN KEY (idPessoa) REFERENCES pessoas (idPessoa)
    ON UPDATE CASCADE,
  CONSTRAINT FK1_fornecedorProdutos_produtos FOREIGN KEY (idProduto) REFERENCES produtos (idProduto)
    ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO fornecedor_produtos VALUES (1, 1, 'F-001'), (1, 3, 'F-003');

CREATE TABLE entrega (
  idEntrega INT(10) UNSIGNED NOT NULL AUTO_INCREMENT,
  idVenda BIGINT(20) UNSIGNED NOT NULL,
  PRIMARY KEY (idEntrega)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO entrega VALUES (1, 1);

CREATE TABLE entrega_itens (
  idEntrega INT(11) UNSIGNED NOT NULL,
  idItem INT(4) UNSIGNED NOT NULL,
  idProduto BIGINT(20) UNSIGNED NOT NULL,
  nome VARCHAR(50) DEFAULT NULL,
  PRIMARY KEY (idEntrega, idItem),
  CONSTRAINT FK_entregaItens_entrega FOREIGN KEY (idEntrega) REFERENCES entrega (idEntrega)
    ON DELETE CASCADE ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO entrega_itens VALUES (1, 1, 1, 'PIZZA GRANDE'), (1, 2, 2, 'REFRIGERANTE');

-- A movement key that lost its auto-increment.
CREATE TABLE movimentacao (
  idMovimentacao BIGINT(20) UNSIGNED NOT NULL,
  stMov VARCHAR(1) DEFAULT NULL,
  modoMov VARCHAR(1) DEFAULT NULL,
  aidf VARCHAR(10) DEFAULT NULL,
  complemento VARCHAR(15) DEFAULT NULL,
  tpNota VARCHAR(3) DEFAULT NULL,
  PRIMARY KEY (idMovimentacao)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO movimentacao VALUES (10, 'E', 'S', 'AIDF-77', 'FUNDOS', 'NFE'), (11, 'E', 'S', NULL, NULL, 'NVC');

CREATE TABLE itens (
  idMovimentacao BIGINT(20) UNSIGNED NOT NULL,
  idItem INT(4) UNSIGNED NOT NULL,
  idProduto BIGINT(20) UNSIGNED NOT NULL,
  qtde DECIMAL(9,3) UNSIGNED DEFAULT '0.000',
  valUn DECIMAL(10,4) UNSIGNED DEFAULT '0.0000',
  cancelado VARCHAR(1) DEFAULT 'N',
  PRIMARY KEY (idMovimentacao, idItem),
  CONSTRAINT FK_itens_movimentacao FOREIGN KEY (idMovimentacao) REFERENCES movimentacao (idMovimentacao)
    ON DELETE CASCADE ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO itens VALUES (10, 1, 1, 1.000, 45.5, 'N'), (10, 2, 1, 2.000, 45.5, 'N'), (11, 1, 1, 1.000, 45.5, 'N');

CREATE TABLE itens_composicao (
  idItemComposicao BIGINT(20) UNSIGNED NOT NULL AUTO_INCREMENT,
  idMovimentacao BIGINT(20) UNSIGNED NOT NULL,
  idItem INT(4) UNSIGNED NOT NULL,
  idEstoque INT(10) UNSIGNED DEFAULT '0',
  idProduto BIGINT(20) UNSIGNED NOT NULL,
  qtde DECIMAL(9,3) UNSIGNED DEFAULT '0.000',
  PRIMARY KEY (idItemComposicao),
  KEY FK_itens_composicao_itens (idMovimentacao, idItem),
  CONSTRAINT FK_itens_composicao_itens FOREIGN KEY (idMovimentacao, idItem) REFERENCES itens (idMovimentacao, idItem)
    ON DELETE CASCADE ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO itens_composicao VALUES (1, 10, 2, 1, 3, 0.500), (2, 11, 1, 1, 3, 0.250), (3, 10, 1, 1, 3, 0.250);

CREATE TABLE compras (
  idCompra BIGINT(20) UNSIGNED NOT NULL AUTO_INCREMENT,
  idPessoa INT(10) UNSIGNED DEFAULT NULL,
  dtEmissao DATE NOT NULL,
  PRIMARY KEY (idCompra)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO compras VALUES (1, 1, '2019-04-01');

CREATE TABLE itens_compras (
  idCompra BIGINT(20) UNSIGNED NOT NULL,
  idItem INT(4) UNSIGNED NOT NULL,
  idProduto BIGINT(20) UNSIGNED NOT NULL,
  qtde DECIMAL(9,3) UNSIGNED DEFAULT '0.000',
  PRIMARY KEY (idCompra, idItem),
  CONSTRAINT FK_itensCompras_compras FOREIGN KEY (idCompra) REFERENCES compras (idCompra)
    ON DELETE CASCADE ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO itens_compras VALUES (1, 1, 3, 10.000), (1, 2, 2, 24.000);

CREATE TABLE vendas (
  idVenda BIGINT(20) UNSIGNED NOT NULL AUTO_INCREMENT,
  idCliente INT(10) UNSIGNED DEFAULT NULL,
  pAcrescimo DECIMAL(5,2) UNSIGNED DEFAULT '0.00',
  pDesconto DECIMAL(5,2) UNSIGNED DEFAULT '0.00',
  codTipoPg VARCHAR(50) DEFAULT NULL,
  cel VARCHAR(13) DEFAULT NULL,
  PRIMARY KEY (idVenda)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO vendas VALUES (1, 2, 10.00, 5.50, '@01@03', '11987654321'), (2, NULL, 0.00, 0.00, '01', NULL);

CREATE TABLE itens_vendas (
  idVenda BIGINT(20) UNSIGNED NOT NULL,
  idItem INT(4) UNSIGNED NOT NULL,
  idProduto BIGINT(20) UNSIGNED NOT NULL,
  nome VARCHAR(50) DEFAULT NULL,
  valUn DECIMAL(10,4) UNSIGNED DEFAULT '0.0000',
  pAcrescimo DECIMAL(5,2) UNSIGNED DEFAULT '0.00',
  pDesconto DECIMAL(5,2) UNSIGNED DEFAULT '0.00',
  PRIMARY KEY (idVenda, idItem),
  CONSTRAINT FK_itensVendas_vendas FOREIGN KEY (idVenda) REFERENCES vendas (idVenda)
    ON DELETE CASCADE ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO itens_vendas VALUES (1, 1, 1, 'PIZZA GRANDE', 45.5, 0.00, 10.00), (1, 2, 2, 'REFRIGERANTE', 6.25, 0.00, 0.00),
  (2, 1, 2, 'REFRIGERANTE', 6.25, 2.50, 0.00);

-- The old log of sale items, hanging on the old key of itens_vendas.
CREATE TABLE itens_vendas_log (
  idLog BIGINT(20) UNSIGNED NOT NULL AUTO_INCREMENT,
  idVenda BIGINT(20) UNSIGNED NOT NULL,
  idItem INT(4) UNSIGNED NOT NULL,
  texto VARCHAR(100) DEFAULT NULL,
  PRIMARY KEY (idLog),
  CONSTRAINT FK_itensVendasLog_itensVendas FOREIGN KEY (idVenda, idItem) REFERENCES itens_vendas (idVenda, idItem)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO itens_vendas_log VALUES (1, 1, 1, 'INCLUIDO');

CREATE TABLE tabela_precos (
  idTabelaPreco INT(10) UNSIGNED NOT NULL AUTO_INCREMENT,
  nome VARCHAR(30) NOT NULL,
  PRIMARY KEY (idTabelaPreco)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO tabela_precos VALUES (1, 'BALCAO');

CREATE TABLE precos (
  idTabelaPreco INT(10) UNSIGNED NOT NULL,
  idProduto BIGINT(20) UNSIGNED NOT NULL,
  valVenda DECIMAL(9,3) UNSIGNED DEFAULT '0.000',
  PRIMARY KEY (idTabelaPreco, idProduto),
  KEY FK_precos_produtos (idProduto),
  CONSTRAINT FK_precos_produtos FOREIGN KEY (idProduto) REFERENCES produtos (idProduto) ON UPDATE CASCADE,
  CONSTRAINT FK_precos_tabelaPrecos FOREIGN KEY (idTabelaPreco) REFERENCES tabela_precos (idTabelaPreco)
    ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO precos VALUES (1, 1, 45.500), (1, 2, 6.250);

CREATE TABLE produtos_opcionais (
  idProduto BIGINT(20) UNSIGNED NOT NULL,
  idOpcional BIGINT(20) UNSIGNED NOT NULL,
  PRIMARY KEY (idProduto, idOpcional),
  KEY FK2_ProdutosOpcionais_produtos (idOpcional),
  CONSTRAINT FK1_ProdutosOpcionais_produtos FOREIGN KEY (idProduto) REFERENCES produtos (idProduto)
    ON DELETE CASCADE ON UPDATE CASCADE,
  CONSTRAINT FK2_ProdutosOpcionais_produtos FOREIGN KEY (idOpcional) REFERENCES produtos (idProduto)
    ON DELETE CASCADE ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO produtos_opcionais VALUES (1, 3);

CREATE TABLE servicos (
  idServico INT(10) UNSIGNED NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (idServico)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO servicos VALUES (1);

CREATE TABLE servicos_itens (
  idServico INT(10) UNSIGNED NOT NULL,
  idItem INT(10) UNSIGNED NOT NULL,
  idProduto BIGINT(20) UNSIGNED NOT NULL,
  PRIMARY KEY (idServico, idItem),
  CONSTRAINT FK_servicosItens_servicos FOREIGN KEY (idServico) REFERENCES servicos (idServico)
    ON DELETE CASCADE ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO servicos_itens VALUES (1, 1, 2);

CREATE TABLE setores (
  idSetor INT(10) UNSIGNED NOT NULL AUTO_INCREMENT,
  nome VARCHAR(25) NOT NULL,
  PRIMARY KEY (idSetor)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO setores VALUES (1, 'COZINHA');

CREATE TABLE setores_por_operador (
  idSetor INT(10) UNSIGNED NOT NULL,
  idOperador INT(10) UNSIGNED NOT NULL,
  PRIMARY KEY (idSetor, idOperador),
  CONSTRAINT fk_operadores_setores1 FOREIGN KEY (idSetor) REFERENCES setores (idSetor)
    ON DELETE CASCADE ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO setores_por_operador VALUES (1, 1), (1, 2);

-- Its key still auto-increments: the conversion leaves it alone.
CREATE TABLE solicitacao (
  idSolicitacao BIGINT(20) UNSIGNED NOT NULL AUTO_INCREMENT,
  status VARCHAR(1) DEFAULT '0',
  PRIMARY KEY (idSolicitacao)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO solicitacao VALUES (1, 'A');

CREATE TABLE solicitacao_itens (
  idSolicitacao BIGINT(20) UNSIGNED NOT NULL,
  idItem INT(4) UNSIGNED NOT NULL,
  idProduto BIGINT(20) UNSIGNED NOT NULL,
  PRIMARY KEY (idSolicitacao, idItem),
  CONSTRAINT FK_itensSolicitacao_solicitacao FOREIGN KEY (idSolicitacao) REFERENCES solicitacao (idSolicitacao)
    ON DELETE CASCADE ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO solicitacao_itens VALUES (1, 1, 3);

CREATE TABLE tipo_pg (
  codTipoPg VARCHAR(2) NOT NULL,
  descricao VARCHAR(20) NOT NULL,
  PRIMARY KEY (codTipoPg)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO tipo_pg VALUES ('01', 'DINHEIRO'), ('03', 'CARTAO CREDITO'), ('99', 'OUTROS');

-- An account key without auto-increment, the old money, text and date columns, and the index
-- that covers the whole 100-character history.
CREATE TABLE contas (
  idConta BIGINT(20) UNSIGNED NOT NULL,
  tpOrigem VARCHAR(10) NOT NULL DEFAULT '-',
  tipo VARCHAR(1) DEFAULT NULL,
  status VARCHAR(1) DEFAULT NULL,
  idOrigem BIGINT(20) UNSIGNED DEFAULT NULL,
  idCaixa INT(10) UNSIGNED NOT NULL,
  historico VARCHAR(100) DEFAULT NULL,
  codContasCaixa VARCHAR(12) DEFAULT NULL,
  dtLancamento DATE DEFAULT NULL,
  dtBaixa DATE DEFAULT NULL,
  dtExtorno DATE DEFAULT NULL,
  valMulta DECIMAL(5,2) UNSIGNED DEFAULT '0.00',
  valJuros DECIMAL(5,2) UNSIGNED DEFAULT '0.00',
  codTipoPg VARCHAR(2) NOT NULL,
  PRIMARY KEY (idConta),
  KEY IDX_Contas3 (idOrigem, tpOrigem, status, tipo, idCaixa, historico),
  KEY FK_contas_tipoPg (codTipoPg),
  CONSTRAINT FK_contas_tipoPg FOREIGN KEY (codTipoPg) REFERENCES tipo_pg (codTipoPg) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO contas VALUES
  (7, 'MOV', 'C', 'P', 10, 1, 'VENDA 10 - PIZZA GRANDE', NULL, '2019-05-01', '2019-05-03', NULL, 2.00, 0.33, '01'),
  (9, '-', 'D', 'A', NULL, 1, 'ALUGUEL DE MAIO', NULL, '2019-05-02', NULL, NULL, 0.00, 0.00, '03');

CREATE TABLE livro_caixa (
  idLivroCaixa INT(10) UNSIGNED NOT NULL AUTO_INCREMENT,
  dtLancamento DATE DEFAULT NULL,
  dtCadastro DATE DEFAULT NULL,
  codTipoPg VARCHAR(2) DEFAULT NULL,
  PRIMARY KEY (idLivroCaixa),
  KEY FK_livro_caixa_4 (codTipoPg),
  CONSTRAINT FK_livro_caixa_4 FOREIGN KEY (codTipoPg) REFERENCES tipo_pg (codTipoPg) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO livro_caixa VALUES (1, '2019-05-03', '2019-05-04', '01');

CREATE TABLE plano_vendas (
  idPlanoVenda INT(10) UNSIGNED NOT NULL AUTO_INCREMENT,
  nome VARCHAR(50) NOT NULL,
  codTipoPgEnt VARCHAR(2) NOT NULL,
  codTipoPgPar VARCHAR(2) NOT NULL,
  PRIMARY KEY (idPlanoVenda),
  KEY FK_PlanoVendas_tipoPg_1 (codTipoPgEnt),
  KEY FK_PlanoVendas_tipoPg_2 (codTipoPgPar),
  CONSTRAINT FK_PlanoVendas_tipoPg_1 FOREIGN KEY (codTipoPgEnt) REFERENCES tipo_pg (codTipoPg) ON UPDATE CASCADE,
  CONSTRAINT FK_PlanoVendas_tipoPg_2 FOREIGN KEY (codTipoPgPar) REFERENCES tipo_pg (codTipoPg) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO plano_vendas VALUES (1, 'A PRAZO', '01', '03');

CREATE TABLE aidfs (
  idAidf INT(10) UNSIGNED NOT NULL AUTO_INCREMENT,
  especie VARCHAR(5) DEFAULT NULL,
  aidf VARCHAR(10) DEFAULT NULL,
  PRIMARY KEY (idAidf)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO aidfs VALUES (1, 'NFE', 'AIDF-77');

CREATE TABLE caixas (
  idCaixa INT(10) UNSIGNED NOT NULL AUTO_INCREMENT,
  tipo VARCHAR(1) DEFAULT NULL,
  descricao VARCHAR(30) DEFAULT NULL,
  carteira VARCHAR(2) DEFAULT NULL,
  PRIMARY KEY (idCaixa)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO caixas VALUES (1, 'C', 'CAIXA ADM', '17');

CREATE TABLE comissoes (
  idComissao BIGINT(20) UNSIGNED NOT NULL AUTO_INCREMENT,
  dtFechamento DATE DEFAULT NULL,
  PRIMARY KEY (idComissao)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO comissoes VALUES (1, '2019-05-31');

CREATE TABLE impostos (
  idImposto INT(10) UNSIGNED NOT NULL AUTO_INCREMENT,
  codCfop VARCHAR(4) NOT NULL,
  PRIMARY KEY (idImposto)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO impostos VALUES (1, '5102');

CREATE TABLE impressao_cozinhas (
  idImpressaoCozina INT(10) UNSIGNED NOT NULL AUTO_INCREMENT,
  impressora INT(11) DEFAULT NULL,
  ip VARCHAR(40) NOT NULL,
  conteudo TEXT NOT NULL,
  PRIMARY KEY (idImpressaoCozina)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO impressao_cozinhas VALUES (1, 2, '192.168.0.9', 'PEDIDO 1');

CREATE TABLE maquineta_pos (
  idMaquinetaPOS INT(10) UNSIGNED NOT NULL AUTO_INCREMENT,
  ChaveRequisicao VARCHAR(50) NOT NULL,
  PRIMARY KEY (idMaquinetaPOS)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO maquineta_pos VALUES (1, 'CHAVE-1');

CREATE TABLE sql_sync (
  idSqlSync BIGINT(20) UNSIGNED NOT NULL AUTO_INCREMENT,
  ordem INT(10) UNSIGNED NOT NULL,
  tabela VARCHAR(100) NOT NULL,
  transacao INT(10) UNSIGNED NOT NULL,
  versao INT(10) UNSIGNED NOT NULL,
  `sql` VARCHAR(9000) NOT NULL,
  PRIMARY KEY (idSqlSync)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;
INSERT INTO sql_sync VALUES (1, 3, 'vendas', 0, 100, '{"idVenda" : 1}');

-- The old change capture of composition rows: silent while @exec_trigger is set.
CREATE TRIGGER itens_composicao_after_update_tr AFTER UPDATE ON itens_composicao
FOR EACH ROW
BEGIN
  IF (@exec_trigger IS NULL) THEN
    INSERT INTO sql_sync (ordem, tabela, transacao, versao, `sql`)
    VALUES (6, 'itens_composicao', 1, 100, CONCAT('{"idItemComposicao" : ', NEW.idItemComposicao, '}'));
  END IF;
END;
