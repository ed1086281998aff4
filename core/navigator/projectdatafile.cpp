/*
 * Writes and reads parts of a project's XML file: project information, view and painter options,
 * lights, animations, documents and the save stamp. The readers walk the children of their element
 * with nextChild, starting from its start tag, so a branch has to finish its child before the loop
 * goes on. The stream only moves forward, which is why attributes are taken before any call that
 * steps on. readProjectFileInfo opens a file and hands its top elements to these readers, while
 * readProjectInfo opens one for the project information alone.
 */
#include "projectdatafile.h"

#include <domainBim/document.h>
#include <persistence/documententry.h>

#include <xqtgl/viewpointxml.h>
#include <xqtgl/xqglanimation.h>

#include <xqtglData/xqgllight.h>
#include <xqtglData/xqglwidgetoptions.h>

#include <domainGeometry3D/painteroptions.h>

#include <db/connectiondata.h>

#include <basic/filenumbers.h>
#include <basic/identifiers.h>
#include <basic/platform.h>
#include <basic/serializable.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace velmarCore {

namespace {

// Shared by the writer, the end test of the child loop and both file readers, so the tag stays the
// same for all of them.
const QString ProjectInfoElement = QStringLiteral("projectInfo");

// Advances to the next start element below the element the reader stands in; false at the
// element's end tag or the end of the input.
bool nextChild(QXmlStreamReader& reader, const QString& elementName)
{
    // End tags of other names are passed over, so a half-read child does not end the loop, but its
    // remaining children then come back as if they stood one level up. A child named like its
    // parent must be skipped whole, or its end tag ends the loop early.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement())
            return true;
        if (reader.isEndElement() && reader.name() == elementName)
            return false;
    }
    // A parse error also makes atEnd() true and lands here, so a caller that must tell damage from
    // a normal end has to ask hasError().
    return false;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Six significant digits, not six decimals: 0.25 stays "0.25", but 123456.7 becomes "123457".
QString numberText(double value)
{
    return QString::number(value, 'g', 6);
}

// Always three decimals, so 2.5 becomes "2.500" and anything finer than a thousandth is lost on
// saving.
QString fixed3(double value)
{
    return QString::number(value, 'f', 3);
}

// Maps a component of 0 to 1 onto a byte, clamped at both ends: 0.5 gives 127.5 and rounds to 128,
// while 1.2 gives 306 and is cut to 255.
int byteOf(float component)
{
    return qBound(0, qRound(component * 255.0f), 255);
}

void writeColour(QXmlStreamWriter& writer, const QString& name, const basic::Color3& colour)
{
    writer.writeStartElement(name);
    writer.writeAttribute(QStringLiteral("r"), QString::number(byteOf(colour.r)));
    writer.writeAttribute(QStringLiteral("g"), QString::number(byteOf(colour.g)));
    writer.writeAttribute(QStringLiteral("b"), QString::number(byteOf(colour.b)));
    writer.writeEndElement();
}

void writeColour(QXmlStreamWriter& writer, const QString& name, const QColor& colour)
{
    writeColour(writer, name, basic::Color3(colour.red(), colour.green(), colour.blue()));
}

// Each channel is clamped on its own because QColor is invalid when a channel lies outside 0 to
// 255: r="300" reads as 255. A missing channel reads as 0, so an element without attributes gives
// black.
QColor readColour(const QXmlStreamAttributes& attributes)
{
    return QColor(qBound(0, basic::plainInteger(attributes.value(QStringLiteral("r"))), 255),
        qBound(0, basic::plainInteger(attributes.value(QStringLiteral("g"))), 255),
        qBound(0, basic::plainInteger(attributes.value(QStringLiteral("b"))), 255));
}

basic::Color3 readColour3(const QXmlStreamAttributes& attributes)
{
    const QColor colour = readColour(attributes);
    return basic::Color3(colour.red(), colour.green(), colour.blue());
}

// The attribute access of one element with the file's reading rules: missing is false, 0 or
// empty.
class Attributes
{
public:
    explicit Attributes(const QXmlStreamAttributes& attributes)
        : m_attributes(attributes)
    {
    }

    bool has(const QString& name) const { return m_attributes.hasAttribute(name); }
    QString text(const QString& name) const { return m_attributes.value(name).toString(); }
    bool flag(const QString& name) const { return readXmlBool(text(name)); }
    int integer(const QString& name) const { return basic::plainInteger(text(name)); }
    double number(const QString& name) const
    {
        // NaN and infinity become 0 like a missing value, so neither reaches the view settings or
        // positions read through here.
        const double value = basic::plainNumber(text(name));
        return qIsFinite(value) ? value : 0.0;
    }

private:
    // Only a reference is held, so the attribute list has to outlive this object.
    const QXmlStreamAttributes& m_attributes;
};

} // namespace

// Blanks around the text and the case of "true" do not matter, so " TRUE " and "1" are true.
// Everything else is false, including an empty text, "yes" and "01".
bool readXmlBool(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || trimmed == QLatin1String("1");
}

// Takes what QUuid itself parses and, beyond that, 32 digits without hyphens, with or without
// braces. Any other length gives the null identifier, and so does a text of 32 characters that are
// not all hexadecimal digits.
QUuid uuidFromString(const QString& text)
{
    QUuid uuid(text);
    if (!uuid.isNull())
        return uuid;
    QString bare = text;
    bare.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    if (bare.size() != 32)
        return QUuid();
    // The hyphens go in from the back so that each insertion leaves the positions still to come
    // unmoved. The result has groups of 8, 4, 4, 4 and 12 digits.
    bare.insert(20, QLatin1Char('-')).insert(16, QLatin1Char('-'));
    bare.insert(12, QLatin1Char('-')).insert(8, QLatin1Char('-'));
    return QUuid(bare);
}

// The counterpart of readProjectInfoAttributes: element and attribute names must match on both
// sides. The identifiers and numbers are attributes, so they have to be written before the first
// child element is started.
void writeProjectInfoElement(QXmlStreamWriter& writer, const domainBim::NavigatorProjectInfo& info,
    const QByteArray& thumbnailPng)
{
    writer.writeStartElement(ProjectInfoElement);
    writer.writeAttribute(QStringLiteral("prjID"), info.getProjectID());
    writer.writeAttribute(
        QStringLiteral("projectRecID"), domainBim::uuidToString(info.getProjectRecID()));
    writer.writeAttribute(
        QStringLiteral("variantRecID"), domainBim::uuidToString(info.getVariantRecID()));
    writer.writeAttribute(
        QStringLiteral("variantNumber"), QString::number(info.getVariantNumber()));
    writer.writeAttribute(
        QStringLiteral("versionNumber"), QString::number(info.getVersionNumber()));

    // The element is written even without a short description because it also carries the number
    // code; only the CDATA section is left out.
    writer.writeStartElement(QStringLiteral("sDesc"));
    writer.writeAttribute(QStringLiteral("code"), info.getNumberCode());
    if (!info.getShortDescription().isEmpty())
        writer.writeCDATA(info.getShortDescription());
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("lDesc"));
    if (!info.getLongDescription().isEmpty())
        writer.writeCDATA(info.getLongDescription());
    writer.writeEndElement();
    // The cloud password stays in memory only.
    writer.writeStartElement(QStringLiteral("VELMARCLOUD"));
    writer.writeAttribute(QStringLiteral("Url"), info.getCloudUrl().toString());
    writer.writeAttribute(QStringLiteral("User"), info.getCloudUser());
    writer.writeEndElement();
    // PNG bytes cannot stand in XML text as they are, hence Base64. With no thumbnail the element
    // is missing altogether, and the reader then leaves the thumbnail data alone.
    if (!thumbnailPng.isEmpty())
        writer.writeTextElement(
            QStringLiteral("thumb"), QString::fromLatin1(thumbnailPng.toBase64()));
    writer.writeEndElement();
}

// Expects the reader on the projectInfo start tag and leaves it on the matching end tag.
// Attributes are set even when missing, whereas the values held in child elements change only when
// their element occurs.
void readProjectInfoAttributes(QXmlStreamReader& reader, domainBim::NavigatorProjectInfo& info)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    const Attributes read(attributes);
    info.setProjectID(read.text(QStringLiteral("prjID")));
    // A file with prjVariant has its variant number there; the record identifiers become null and
    // the version number 0, and the four newer attributes are not looked at.
    if (read.has(QStringLiteral("prjVariant")))
        info.setRecordIDs(QUuid(), QUuid(), read.integer(QStringLiteral("prjVariant")), 0);
    else
        info.setRecordIDs(uuidFromString(read.text(QStringLiteral("projectRecID"))),
            uuidFromString(read.text(QStringLiteral("variantRecID"))),
            read.integer(QStringLiteral("variantNumber")),
            read.integer(QStringLiteral("versionNumber")));

    // Starts from the present account and applies it once after the loop, so a file without a
    // cloud element leaves the account untouched.
    QString cloudUser = info.getCloudUser();
    QUrl cloudUrl = info.getCloudUrl();
    bool cloudRead = false;
    while (nextChild(reader, ProjectInfoElement)) {
        const QStringRef name = reader.name();
        if (name == QLatin1String("sDesc")) {
            // The code has to be taken first, because readElementText moves the reader on to the
            // end tag and the attributes are gone by then.
            info.setNumberCode(reader.attributes().value(QStringLiteral("code")).toString());
            info.setShortDescription(reader.readElementText());
        } else if (name == QLatin1String("lDesc")) {
            info.setLongDescription(basic::readXmlElementText(reader));
        } else if (name == QLatin1String("VELMARCLOUD")) {
            cloudUrl = QUrl(reader.attributes().value(QStringLiteral("Url")).toString());
            cloudUser = reader.attributes().value(QStringLiteral("User")).toString();
            cloudRead = true;
            reader.skipCurrentElement();
        } else if (name == QLatin1String("thumb")) {
            info.setThumbData(reader.readElementText());
        } else {
            reader.skipCurrentElement();
        }
    }
    // The file holds no password, so the one already in memory is passed back in; otherwise
    // setting the address and user would need a password this function cannot know.
    if (cloudRead)
        info.setCloudAccount(cloudUrl, cloudUser, info.getCloudPassword());
}

// Stores two objects in one flat element: the view's own options and those of the painter.
// readViewOptions looks the values up by the same short names, so a name changed here has to
// change there too.
void writeViewOptions(QXmlStreamWriter& writer, const xqtgl::xQGLWidgetOptions& options,
    const domainGeometry3DGL::PainterOptions& painter)
{
    const auto flag = [&writer](const char* name, bool value) {
        writer.writeAttribute(QLatin1String(name), boolText(value));
    };
    const auto number = [&writer](const char* name, double value) {
        writer.writeAttribute(QLatin1String(name), numberText(value));
    };
    const auto integer = [&writer](const char* name, int value) {
        writer.writeAttribute(QLatin1String(name), QString::number(value));
    };

    writer.writeStartElement(QStringLiteral("visoptions"));
    flag("grid", options.drawGrid());
    number("gridDelta1", options.gridDistanceFine());
    number("gridDelta2", options.gridDistanceBold());
    integer("pcoordsDec", options.decimalPlaces());
    flag("modelXYZ", options.modelXYZ());
    flag("globalXYZ", options.globalXYZ());
    flag("gpsXY", options.gpsXY());
    flag("angles", options.angles());
    flag("horizontal", options.horizontal());
    flag("eFP", options.enableFastPaint());
    flag("origin", options.drawOrigin());
    flag("overlayorigin", options.drawOverlayOrigin());
    flag("fr", options.showFramerate());
    flag("bbox", options.drawBoundingBox());
    flag("shadows", options.shadows());
    flag("solid", painter.drawSolid);
    flag("textures", painter.drawTextures);
    flag("wired", painter.drawEdges);
    integer("edgesWidth", painter.edgesWidth);
    flag("parts", painter.drawParts);
    flag("neg", painter.drawNegative);
    flag("dComp", painter.drawComposites);
    flag("normals", painter.drawNormalVectors);
    number("normalsScaleF", painter.scaleFactorNormals);
    flag("tesselected", painter.drawTesselation);
    flag("scp", painter.selectCompositeParts);
    flag("sallcp", painter.selectAllCompositeParts);
    flag("sviscp", painter.selectVisibleCompPartsOnly);
    flag("bfc", painter.backfaceCulling);
    flag("cullSmallGeometry", painter.cullSmallGeometry);
    integer("pixelThreshold", painter.pixelThreshold);
    flag("na", options.drawNorthArrow());
    integer("alignmentsWidth", painter.alignmentsWidth);
    flag("alignmentsDrawLabels", painter.alignmentsDrawLabels);
    number("alignmentsLabelScaleFactor", painter.alignmentsLabelScaleFactor);
    flag("alignmentsDrawConstructionLines", painter.alignmentsDrawConstructionLines);
    flag("alignmentsSelectSegments", painter.alignmentsSelectSegments);
    number("nax", options.northArrowPos().x);
    number("nay", options.northArrowPos().y);
    number("naz", options.northArrowPos().z);
    number("wlk", options.walkSpeed());
    integer("lstp", options.lineStep());
    integer("lstpFP", options.lineStepFastPaint());
    // Colours are child elements and must follow all attributes, since QXmlStreamWriter accepts
    // attributes only right after the start tag.
    writeColour(writer, QStringLiteral("bgcolor"), options.bgColor());
    writeColour(writer, QStringLiteral("selcolor"), painter.selectionColor);
    writeColour(writer, QStringLiteral("lockcolor"), painter.lockColor);
    writeColour(writer, QStringLiteral("edgesColor"), painter.edgesColor);
    writer.writeEndElement();
}

// Three rules apply to missing attributes. Plain flags and numbers are set to false or 0, sizes
// that make sense only above 0 keep their present value, and settings guarded by has() keep theirs
// too. When adding an attribute, guard it unless false or 0 is the right reading for files that
// lack it.
void readViewOptions(QXmlStreamReader& reader, xqtgl::xQGLWidgetOptions& options,
    domainGeometry3DGL::PainterOptions& painter)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    const Attributes read(attributes);
    const auto flag = [&read](const char* name) { return read.flag(QLatin1String(name)); };
    const auto number = [&read](const char* name) { return read.number(QLatin1String(name)); };
    const auto integer = [&read](const char* name) { return read.integer(QLatin1String(name)); };
    const auto has = [&read](const char* name) { return read.has(QLatin1String(name)); };

    options.setDrawGrid(flag("grid"));
    // A spacing of 0 or below, which is also what a missing attribute reads as, keeps the present
    // grid distance.
    if (number("gridDelta1") > 0.0)
        options.setGridDistanceFine(number("gridDelta1"));
    if (number("gridDelta2") > 0.0)
        options.setGridDistanceBold(number("gridDelta2"));
    // Limited upwards only here, as the test has already ruled out 0 and negative counts.
    if (integer("pcoordsDec") > 0)
        options.setDecimalPlaces(
            qMin(integer("pcoordsDec"), xqtgl::xQGLWidgetOptions::MaxDecimalPlaces));
    // Must be set before modelXYZ, whose fallback asks the options for it. With both stored as
    // false, or both missing, modelXYZ ends up true.
    options.setGlobalXYZ(flag("globalXYZ"));
    // Some read-out of coordinates is always on.
    options.setModelXYZ(flag("modelXYZ") || !options.globalXYZ());
    options.setGpsXY(flag("gpsXY"));
    options.setAngles(flag("angles"));
    options.setHorizontal(flag("horizontal"));
    // Tests the text and not has(), so an attribute that is present but empty keeps the present
    // setting as well.
    if (!read.text(QStringLiteral("eFP")).isEmpty())
        options.setEnableFastPaint(flag("eFP"));
    options.setDrawOrigin(flag("origin"));
    options.setDrawOverlayOrigin(flag("overlayorigin"));
    options.setShowFramerate(flag("fr"));
    options.setDrawBoundingBox(flag("bbox"));
    options.setShadows(flag("shadows"));
    painter.drawSolid = flag("solid");
    painter.drawTextures = flag("textures");
    painter.drawEdges = flag("wired");
    painter.edgesWidth = integer("edgesWidth");
    painter.drawParts = flag("parts");
    painter.drawNegative = flag("neg");
    painter.drawComposites = flag("dComp");
    painter.drawNormalVectors = flag("normals");
    painter.scaleFactorNormals = number("normalsScaleF");
    painter.drawTesselation = flag("tesselected");
    painter.selectCompositeParts = flag("scp");
    painter.selectAllCompositeParts = flag("sallcp");
    painter.selectVisibleCompPartsOnly = flag("sviscp");
    painter.backfaceCulling = flag("bfc");
    // A flag alone cannot tell "false" from missing; has() can, so a file without the attribute
    // leaves the painter's value in place.
    if (has("cullSmallGeometry"))
        painter.cullSmallGeometry = flag("cullSmallGeometry");
    if (has("pixelThreshold"))
        painter.pixelThreshold = integer("pixelThreshold");
    options.setDrawNorthArrow(flag("na"));
    if (integer("alignmentsWidth") > 0)
        painter.alignmentsWidth = integer("alignmentsWidth");
    painter.alignmentsDrawLabels = flag("alignmentsDrawLabels");
    if (number("alignmentsLabelScaleFactor") > 0.0)
        painter.alignmentsLabelScaleFactor = number("alignmentsLabelScaleFactor");
    painter.alignmentsDrawConstructionLines = flag("alignmentsDrawConstructionLines");
    if (has("alignmentsSelectSegments"))
        painter.alignmentsSelectSegments = flag("alignmentsSelectSegments");
    options.setNorthArrowPos(geometry3D::Point(number("nax"), number("nay"), number("naz")));
    options.setWalkSpeed(number("wlk"));
    if (integer("lstp") > 0)
        options.setLineStep(integer("lstp"));
    if (integer("lstpFP") > 0)
        options.setLineStepFastPaint(integer("lstpFP"));

    while (nextChild(reader, QStringLiteral("visoptions"))) {
        const QStringRef name = reader.name();
        // Read before the name is compared, because skipCurrentElement below moves past the
        // attributes. For a child of another name the colour is simply not used.
        const basic::Color3 colour = readColour3(reader.attributes());
        if (name == QLatin1String("bgcolor"))
            options.setBgColor(colour);
        else if (name == QLatin1String("selcolor"))
            painter.selectionColor = colour;
        else if (name == QLatin1String("lockcolor"))
            painter.lockColor = colour;
        else if (name == QLatin1String("edgesColor"))
            painter.edgesColor = colour;
        reader.skipCurrentElement();
    }
}

// Lights are stored by position alone, without an identifier, so their order in the file is what
// ties each one to its slot when readLights takes them back.
void writeLights(QXmlStreamWriter& writer, const xqtgl::xQGLWidgetOptions& options)
{
    // The file keeps the first six of the view's lights.
    constexpr int StoredLights = 6;
    writer.writeStartElement(QStringLiteral("lights"));
    for (int i = 0; i < StoredLights; ++i) {
        const xqtgl::xQGLLight* light = options.light(i);
        writer.writeStartElement(QStringLiteral("light"));
        // Written only when true; readLights takes the missing attribute as false.
        if (light->followsCamera())
            writer.writeAttribute(QStringLiteral("follow"), QStringLiteral("true"));
        writer.writeAttribute(QStringLiteral("enabled"), boolText(light->isEnabled()));
        writer.writeStartElement(QStringLiteral("pos"));
        writer.writeAttribute(QStringLiteral("x"), fixed3(light->position().x));
        writer.writeAttribute(QStringLiteral("y"), fixed3(light->position().y));
        writer.writeAttribute(QStringLiteral("z"), fixed3(light->position().z));
        writer.writeEndElement();
        writeColour(writer, QStringLiteral("ambient"), light->getAmbient());
        writeColour(writer, QStringLiteral("diffuse"), light->getDiffuse());
        writeColour(writer, QStringLiteral("spec"), light->getSpecular());
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// Slots for which the file has no light element keep the light they have. Within a stored light,
// parts that are missing keep what a freshly made light has, not what the view's light had before.
void readLights(QXmlStreamReader& reader, xqtgl::xQGLWidgetOptions& options)
{
    constexpr int FirstLightId = 0x4000;
    // Counts light elements only, so an unknown element between two lights does not shift the
    // later ones to another slot.
    int index = 0;
    while (nextChild(reader, QStringLiteral("lights"))) {
        if (reader.name() != QLatin1String("light")) {
            reader.skipCurrentElement();
            continue;
        }
        // The identifier runs along with the slot: the first light gets 0x4000, the third 0x4002.
        xqtgl::xQGLLight light(FirstLightId + index);
        const QXmlStreamAttributes attributes = reader.attributes();
        light.setEnabled(readXmlBool(attributes.value(QStringLiteral("enabled")).toString()));
        light.setFollowsCamera(readXmlBool(attributes.value(QStringLiteral("follow")).toString()));
        while (nextChild(reader, QStringLiteral("light"))) {
            const QStringRef name = reader.name();
            const Attributes read(reader.attributes());
            if (name == QLatin1String("pos"))
                light.setPosition(geometry3D::Point(float(read.number(QStringLiteral("x"))),
                    float(read.number(QStringLiteral("y"))),
                    float(read.number(QStringLiteral("z")))));
            else if (name == QLatin1String("ambient"))
                light.setAmbient(readColour(reader.attributes()));
            else if (name == QLatin1String("diffuse"))
                light.setDiffuse(readColour(reader.attributes()));
            else if (name == QLatin1String("spec"))
                light.setSpecular(readColour(reader.attributes()));
            // The values sit in attributes, so the child is finished here in one place, whichever
            // branch took it.
            reader.skipCurrentElement();
        }
        options.setLight(index, light);
        ++index;
    }
}

// The key frames are written in the order the animation holds them. Each has its time in the
// attribute "z" with three decimals, so 1.23456 comes back as 1.235, and its viewpoint as a nested
// element.
void writeAnimationElement(QXmlStreamWriter& writer, const xqtgl::xQGLAnimation& animation)
{
    writer.writeStartElement(QStringLiteral("animation"));
    writer.writeAttribute(QStringLiteral("name"), animation.getName());
    writer.writeAttribute(QStringLiteral("nrframes"), QString::number(animation.getNrFrames()));
    for (int i = 0; i < animation.keyframeCount(); ++i) {
        const xqtgl::AnimationKeyframe* keyframe = animation.cameraAt(i);
        writer.writeStartElement(QStringLiteral("keyframe"));
        writer.writeAttribute(QStringLiteral("z"), fixed3(keyframe->time));
        xqtgl::writeViewpoint(&keyframe->viewpoint, &writer);
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// Each pointer is dereferenced, so the list must not contain null. An empty list still writes an
// empty animationlist element.
void writeAnimationListElement(
    QXmlStreamWriter& writer, const QList<const xqtgl::xQGLAnimation*>& animations)
{
    writer.writeStartElement(QStringLiteral("animationlist"));
    for (const xqtgl::xQGLAnimation* animation : animations)
        writeAnimationElement(writer, *animation);
    writer.writeEndElement();
}

// Fills the given key frame and answers false when a viewpoint cannot be read or the stream is
// damaged; the key frame may then be partly filled, and readAnimation throws it away.
bool readKeyframe(QXmlStreamReader& reader, xqtgl::AnimationKeyframe& keyframe)
{
    keyframe.time = Attributes(reader.attributes()).number(QStringLiteral("z"));
    // A key frame keeps its fresh viewpoint when none is stored; of several the last one
    // counts.
    while (nextChild(reader, QStringLiteral("keyframe"))) {
        if (reader.name() != QLatin1String("vpt")) {
            reader.skipCurrentElement();
            continue;
        }
        // A new identifier, the current user and the present time are starting values, so a stored
        // viewpoint without an ID still gets one of its own.
        xqtgl::xQGLView read(
            basic::createGuid(), basic::currentUserName(), QDateTime::currentDateTime());
        // The viewpoint keeps the identifier it was saved with.
        const QString id = reader.attributes().value(QStringLiteral("ID")).toString();
        if (!id.isEmpty())
            read.id = id;
        if (!xqtgl::readViewpoint(&reader, &read))
            return false;
        // Copied over only after a complete read, so a viewpoint that fails halfway never replaces
        // the one already in the key frame.
        keyframe.viewpoint = read;
    }
    // nextChild also answers false on a parse error, so reaching the end of the loop does not
    // prove that the key frame was complete.
    return !reader.hasError();
}

// Null means damage: one unreadable key frame discards the whole animation. A reader that does not
// stand on an animation element is no damage and gives an empty animation, so callers have to test
// for null but not expect key frames.
std::unique_ptr<xqtgl::xQGLAnimation> readAnimation(QXmlStreamReader& reader)
{
    auto animation = std::make_unique<xqtgl::xQGLAnimation>();
    if (!reader.isStartElement() || reader.name() != QLatin1String("animation"))
        return animation;
    animation->setName(reader.attributes().value(QStringLiteral("name")).toString());
    const int frames = basic::plainInteger(reader.attributes().value(QStringLiteral("nrframes")));
    // A missing, zero or negative count keeps the number of frames a new animation starts with.
    if (frames > 0)
        animation->setNrFrames(frames);
    while (nextChild(reader, QStringLiteral("animation"))) {
        if (reader.name() != QLatin1String("keyframe")) {
            reader.skipCurrentElement();
            continue;
        }
        auto keyframe = std::make_unique<xqtgl::AnimationKeyframe>();
        if (!readKeyframe(reader, *keyframe))
            return nullptr;
        // Ownership passes to the animation only here; until then the unique_ptr frees the key
        // frame when reading it fails.
        animation->addCamera(keyframe.release());
    }
    if (reader.hasError())
        return nullptr;
    return animation;
}

// After a damaged animation the reader may still stand inside it. Its remaining key frames then
// turn up in this loop and are skipped, as they are not named "animation". After a parse error in
// the stream itself nextChild ends the loop, and the animations read so far are returned.
std::vector<std::unique_ptr<xqtgl::xQGLAnimation>> readAnimationList(QXmlStreamReader& reader)
{
    std::vector<std::unique_ptr<xqtgl::xQGLAnimation>> animations;
    while (nextChild(reader, QStringLiteral("animationlist"))) {
        if (reader.name() != QLatin1String("animation")) {
            reader.skipCurrentElement();
            continue;
        }
        // A damaged animation is left out; the list goes on after it.
        if (std::unique_ptr<xqtgl::xQGLAnimation> animation = readAnimation(reader))
            animations.push_back(std::move(animation));
    }
    return animations;
}

// The flag tells a link with an empty address from no link at all, as both give an empty text.
// With several link elements the last one counts.
QString readRemoteData(QXmlStreamReader& reader, bool& found)
{
    QString url;
    found = false;
    while (nextChild(reader, QStringLiteral("RemoteData"))) {
        const QStringRef name = reader.name();
        // Older project files name the link element "KVT".
        if (name == QLatin1String("VEL") || name == QLatin1String("KVT")) {
            url = reader.attributes().value(QStringLiteral("Url")).toString();
            found = true;
        }
        reader.skipCurrentElement();
    }
    return url;
}

QVariantMap readCreateObjectOptions(QXmlStreamReader& reader)
{
    basic::ErrorCode result;
    return basic::readXmlElementToMap(result, reader, true);
}

// The unique_ptr from readDocument is released into a list of bare pointers, so whoever receives
// the list is responsible for the documents.
QList<domainBim::Document*> readDocumentList(QXmlStreamReader& reader)
{
    QList<domainBim::Document*> documents;
    while (nextChild(reader, QStringLiteral("documentlist"))) {
        if (reader.name() == QLatin1String("document"))
            documents.append(domainBim::readDocument(reader).release());
        else
            reader.skipCurrentElement();
    }
    return documents;
}

// Compares the whole name with regard to case, so "Plan.zrb" and "plan.zrb" are different files
// here. An empty list has no file.
bool documentListHasFile(const QList<domainBim::Document*>& documents, const QString& fileName)
{
    return std::any_of(documents.begin(), documents.end(), [&fileName](domainBim::Document* doc) {
        return doc->getMetaData().getProjectFileName() == fileName;
    });
}

// Reads only attributes and does not move the reader, so it must be called while the reader stands
// on the root's start tag.
void readProjectStamp(QXmlStreamReader& reader, domainBim::NavigatorProjectInfo& info)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    QVariantMap stamp;
    stamp.insert(
        QStringLiteral("SavedWithVersion"), attributes.value(QStringLiteral("version")).toString());
    // "<time>#<user>"; anything after a further "#" is not ours.
    const QStringList saved
        = attributes.value(QStringLiteral("saved")).toString().split(QLatin1Char('#'));
    // Splitting gives at least one part even for an empty text, so first() is valid. "T#U#X" gives
    // the timestamp "T" and the user "U"; without a "#" no user is put into the map.
    stamp.insert(QStringLiteral("SavedTimestamp"), saved.first());
    if (saved.size() > 1)
        stamp.insert(QStringLiteral("SavedBy"), saved.at(1));
    info.fromVariantMap(stamp);
}

// A file that cannot be opened is reported through the error message inside the answer, not by a
// status. The save stamp is not read here; readProjectFileInfo does that.
domainBim::NavigatorProjectInfo readProjectInfo(const QString& fileName)
{
    domainBim::NavigatorProjectInfo info;
    QFile file(fileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        info.setErrorMessage(
            QCoreApplication::translate("velmarCore", "File %1 not found").arg(fileName));
        return info;
    }
    QXmlStreamReader reader(&file);
    // Looks at every start element whatever its depth, so the root's name does not matter. The
    // scan runs to the end of the input, and values of a later projectInfo element replace those
    // of an earlier one.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == ProjectInfoElement)
            readProjectInfoAttributes(reader, info);
    }
    return info;
}

// Answers -1 when the file is missing or cannot be opened, with all three outputs untouched, and 0
// once it was opened. Documents are appended to the list, so entries already in it stay.
int readProjectFileInfo(const QString& fileName, QList<domainBim::Document*>& documents,
    domainBim::NavigatorProjectInfo& info, db::ConnectionData& connection)
{
    QFile file(fileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return -1;
    QXmlStreamReader reader(&file);
    if (!reader.readNextStartElement())
        return 0;
    // Kept as a QString of its own, because the QStringRef from name() is valid only until the
    // reader moves on, while the loop compares with the root's name up to the end.
    const QString root = reader.name().toString();
    // Has to come before the loop, whose first step leaves the root's attributes behind.
    readProjectStamp(reader, info);
    while (nextChild(reader, root)) {
        const QStringRef name = reader.name();
        if (name == QLatin1String("documentlist"))
            documents.append(readDocumentList(reader));
        else if (name == ProjectInfoElement)
            readProjectInfoAttributes(reader, info);
        else if (name == QLatin1String("rdbms")) {
            db::readConnectionXml(reader, connection);
            // Runs to the end of the element the reader is in, so readConnectionXml must leave it
            // inside rdbms; with that element already closed, the rest of the root would be
            // skipped.
            reader.skipCurrentElement();
        } else
            reader.skipCurrentElement();
    }
    return 0;
}

} // namespace velmarCore
