/*
 * Ties the opcodes of a W3D stream to the factory that builds the model. A handler inherits Read
 * from a toolkit class, which parses the payload into its members, and adds an Execute that the
 * toolkit calls after Read has got the whole record. BaseHandler brings in the factory pointer,
 * and the two macros below write a class that joins both bases. registerHandlers puts the objects
 * into the toolkit's table in place of the default ones, so it has to run before the stream is
 * parsed.
 */
#pragma once

#include "w3dsegment.h"
#include "w3dtoolkit.h"

#include <QCoreApplication>

namespace datamodelDWF {

class DataDWF;
class Factory;

// What the opcode handlers of the DWF import share: the factory they build through.
class BaseHandler
{
public:
    explicit BaseHandler(Factory* factory)
        : m_factory(factory)
    {
    }
    virtual ~BaseHandler();

protected:
    // The innermost segment; without one the opcode is refused: the error line names it and
    // the stream stops (TK_Error).
    W3DSegment* segmentOrRefuse(BStreamFileToolkit& tk, unsigned char opcode) const;

    // Kept as a bare pointer, so the factory has to stay alive as long as the toolkit may still
    // call Execute.
    Factory* m_factory;
};

// For a toolkit class that is built without an opcode. Read is inherited unchanged; Execute is
// just declared, so a name added to the list below needs its own definition in a source file.
#define VELMAR_DWF_HANDLER(Name, Base)                                                             \
    class Name : public Base, public BaseHandler                                                   \
    {                                                                                              \
    public:                                                                                        \
        explicit Name(Factory* factory)                                                            \
            : Base()                                                                               \
            , BaseHandler(factory)                                                                 \
        {                                                                                          \
        }                                                                                          \
        TK_Status Execute(BStreamFileToolkit& tk) override;                                        \
    };

// For a toolkit class that serves several opcodes. The opcode is handed on to Base because Read
// can depend on it: TK_Circle works out a quarter point for TKE_Circle alone, and TK_Ellipse reads
// two more floats for TKE_Elliptical_Arc.
#define VELMAR_DWF_HANDLER_OP(Name, Base)                                                          \
    class Name : public Base, public BaseHandler                                                   \
    {                                                                                              \
    public:                                                                                        \
        Name(Factory* factory, unsigned char opcode)                                               \
            : Base(opcode)                                                                         \
            , BaseHandler(factory)                                                                 \
        {                                                                                          \
        }                                                                                          \
        TK_Status Execute(BStreamFileToolkit& tk) override;                                        \
    };

// Has no BaseHandler and so no factory: Execute works with the toolkit and the flags that Read
// stored.
class myFileInfoHandler : public TK_File_Info
{
public:
    TK_Status Execute(BStreamFileToolkit& tk) override;
};

class myCommentHandler : public TK_Comment
{
public:
    TK_Status Execute(BStreamFileToolkit& tk) override;
};

// Also without a factory. The opcode is fixed in the constructor because TK_Referenced_Segment
// serves include segments as well.
class myStyleSegmentHandler : public TK_Referenced_Segment
{
public:
    myStyleSegmentHandler()
        : TK_Referenced_Segment(TKE_Style_Segment)
    {
    }
    TK_Status Execute(BStreamFileToolkit& tk) override;
};

// Circle, arc and chord share the payload and the Read of TK_Circle, but have a class each so that
// Execute can differ.
VELMAR_DWF_HANDLER(OpenSegmentHandler, TK_Open_Segment)
VELMAR_DWF_HANDLER(CloseSegmentHandler, TK_Close_Segment)
VELMAR_DWF_HANDLER_OP(IncludeSegmentHandler, TK_Referenced_Segment)
VELMAR_DWF_HANDLER_OP(ModellingMatrixHandler, TK_Matrix)
VELMAR_DWF_HANDLER_OP(myTextureMatrixHandler, TK_Matrix)
VELMAR_DWF_HANDLER(myTextureHandler, TK_Texture)
VELMAR_DWF_HANDLER(UserOptionsHandler, TK_User_Options)
VELMAR_DWF_HANDLER(myRenderingOptionsHandler, TK_Rendering_Options)
VELMAR_DWF_HANDLER(ColorRGBHandler, TK_Color_RGB)
VELMAR_DWF_HANDLER(ColorHandler, TK_Color)
VELMAR_DWF_HANDLER(myW3DImageHandler, W3D_Image)
VELMAR_DWF_HANDLER(myTagHandler, TK_Tag)
VELMAR_DWF_HANDLER(CylinderHandler, TK_Cylinder)
VELMAR_DWF_HANDLER(SphereHandler, TK_Sphere)
VELMAR_DWF_HANDLER_OP(myCircleHandler, TK_Circle)
VELMAR_DWF_HANDLER_OP(myCircArcHandler, TK_Circle)
VELMAR_DWF_HANDLER_OP(myCircChordHandler, TK_Circle)
VELMAR_DWF_HANDLER(myLineHandler, TK_Line)
VELMAR_DWF_HANDLER_OP(myPolylineHandler, TK_Polypoint)
VELMAR_DWF_HANDLER_OP(myEllipseHandler, TK_Ellipse)
VELMAR_DWF_HANDLER_OP(myEllipticalArcHandler, TK_Ellipse)

// Shells also report, by name, those whose points are in an encoding that is not read.
class ShellHandler : public TK_Shell, public BaseHandler
{
    // Gives this class, which is no QObject, a tr() that looks its texts up in the context
    // DataDWF. The macros have no place for it, so the class is written out.
    Q_DECLARE_TR_FUNCTIONS(DataDWF)

public:
    explicit ShellHandler(Factory* factory)
        : BaseHandler(factory)
    {
    }
    TK_Status Execute(BStreamFileToolkit& tk) override;
};

#undef VELMAR_DWF_HANDLER
#undef VELMAR_DWF_HANDLER_OP

// Registers the handlers of one stream with the toolkit (which owns them): the curve and line
// handlers only with the factory's option to import 2D geometry.
void registerHandlers(BStreamFileToolkit& toolkit, Factory* factory);

} // namespace datamodelDWF
