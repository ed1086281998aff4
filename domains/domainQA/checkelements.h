#pragma once

#include <model/copiedobject.h>
#include <model/element.h>

#include <QDateTime>
#include <QList>
#include <QString>

namespace domainQA {

// The domain bit of the quality checks.
constexpr int DomainBit = 16;

// The common part of the findings of an analysis: who made and changed it and when, its
// review status, priority, running number, kind and a comment. Mixed into the concrete
// results beside their element base; the owning domain reads and writes the fields directly.
class AbstractResultItem
{
public:
    AbstractResultItem();
    virtual ~AbstractResultItem();

    virtual QString getComment() const { return comment; }
    virtual void setComment(const QString& text) { comment = text; }

    QString createdBy;
    QString updatedBy;
    QDateTime created;
    QDateTime updated;
    int status = 0;
    int priority = 0;
    int number = -1;
    int resultType = 0;
    QString comment;
};

// One message of a check result; `state` -1 means the message reports no check state.
class CheckResultMessage
{
public:
    CheckResultMessage() = default;
    CheckResultMessage(const CheckResultMessage&) = default;
    CheckResultMessage& operator=(const CheckResultMessage&) = default;
    virtual ~CheckResultMessage() = default;

    QDateTime created;
    QString createdBy;
    QString text;
    QString rule;
    int state = -1;
};

// The element of the check tree: a check state and a comment on top of the object model's
// element. Every element joins its parent (may be null) as a counted child.
class CheckBaseElement : public model::Element, public model::CopiedObject
{
public:
    // A new identifier and an empty name.
    explicit CheckBaseElement(model::IContainer* parent);
    CheckBaseElement(model::IContainer* parent, const QString& id, const QString& name);

    int getType() const override { return DomainBit; }

    virtual QString getComment() const { return m_comment; }
    virtual void setComment(const QString& comment) { m_comment = comment; }
    virtual int getCheckState() const { return m_checkState; }
    // Sets the state without telling anyone.
    virtual void setCheckState(int state) { m_checkState = state; }

private:
    int m_checkState = 0;
    QString m_comment;
};

// A folder of the check tree: check runs, folders and results, in order. Its children are
// deleted by its owner, never by its destructor.
class Container : public CheckBaseElement, public model::IContainer
{
public:
    explicit Container(model::IContainer* parent);
    Container(model::IContainer* parent, const QString& id, const QString& name);

    bool acceptsChildType(const QString& type) const override;
};

// The result of one check run for one model object. The result's comment is the element's;
// the result item's comment stays empty.
class ObjectCheckResult : public CheckBaseElement, public AbstractResultItem
{
public:
    explicit ObjectCheckResult(model::IContainer* parent);
    ObjectCheckResult(model::IContainer* parent, const QString& id, const QString& name);

    QString getComment() const override { return CheckBaseElement::getComment(); }
    void setComment(const QString& comment) override { CheckBaseElement::setComment(comment); }

    model::Element* getCheckedElement() const { return m_checkedElement; }
    // The checked element's identifier when linked, else the identifier kept from the link.
    QString getCheckedElementId() const;
    // Links the element (null unlinks); the kept identifier follows the element.
    void setCheckedElement(model::Element* element);
    // Only when linked to exactly this element: drops the link, keeps its identifier and
    // answers true.
    bool releaseCheckedElement(const model::IObject* element);
    // The identifier kept for an element not (yet) linked.
    void setCheckedElementId(const QString& id) { m_checkedElementId = id; }

    QList<CheckResultMessage>& getMessages() { return m_messages; }
    const QList<CheckResultMessage>& getMessages() const { return m_messages; }
    // "[rule]: text" per message, joined by ";"; "?" stands for an empty rule or text.
    QString getMessageText() const;
    // A copy of the last message; a default message (state -1, empty texts) when there is none.
    CheckResultMessage getLastMessage() const;

    // The rule that new messages name.
    const QString& getRuleName() const { return m_ruleName; }
    void setRuleName(const QString& name) { m_ruleName = name; }
    // Whether the last evaluation of the check rule's script ended in an uncaught exception.
    bool hasScriptError() const { return m_scriptError; }
    void setScriptError(bool failed) { m_scriptError = failed; }

private:
    model::Element* m_checkedElement = nullptr;
    QString m_checkedElementId;
    QList<CheckResultMessage> m_messages;
    QString m_ruleName;
    bool m_scriptError = false;
};

} // namespace domainQA
