// Rings through tables of handlers: filled where they are declared, or by a function.
#include "nesting.h"

#include <QHash>
#include <QString>

#include <functional>

void readNamed(const QString& name, Node* node);
void readGroup(Node* node)
{
    for (Node* item : node->children)
        readNamed(QStringLiteral("group"), item);
} // expect: recursion without a bound: handlertables.cpp:10 readGroup + handlertables.cpp:16 readNamed

void readNamed(const QString& name, Node* node)
{
    static const QHash<QString, void (*)(Node*)> readers = {{QStringLiteral("group"), &readGroup}};
    readers.value(name)(node);
}

struct Parser
{
    Parser();
    void readBlock(Node* node);
    void readLine(Node*) {}
    void (Parser::*m_readers[2])(Node*);
    QHash<int, std::function<void(Node*)>> m_byKind;
};

Parser::Parser()
{
    m_readers[0] = &Parser::readBlock;
    m_readers[1] = &Parser::readLine;
    m_byKind.insert(0, [this](Node* node) { readBlock(node); });
}

void Parser::readBlock(Node* node)
{
    for (Node* item : node->children) {
        (this->*m_readers[item->next ? 1 : 0])(item);
        m_byKind.value(0)(item);
    }
} // expect: recursion without a bound: handlertables.cpp:35 Parser::Parser [lambda] + handlertables.cpp:38 Parser::readBlock
