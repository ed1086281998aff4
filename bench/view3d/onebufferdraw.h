#pragma once

#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions_1_5>
#include <QtGui/qopengl.h>

#include <cstdint>

namespace view3dBench {

// The buffers of an anchor: positions and normals interleaved in one vertex buffer, and one
// index buffer of triangles.
struct OneBufferArrays
{
    GLuint arrayBuffer = 0;
    GLuint elementBuffer = 0;
    GLsizei indexCount = 0;
};

// The buffer functions of the current context, with an anchor's vertex and index buffers made;
// null, and no buffers, where the context has no such functions.
inline QOpenGLFunctions_1_5* makeOneBuffers(GLuint& arrayBuffer, GLuint& elementBuffer)
{
    auto* gl = QOpenGLContext::currentContext()->versionFunctions<QOpenGLFunctions_1_5>();
    if (!gl || !gl->initializeOpenGLFunctions())
        return nullptr;
    GLuint buffers[2] = {0, 0};
    gl->glGenBuffers(2, buffers);
    arrayBuffer = buffers[0];
    elementBuffer = buffers[1];
    return gl;
}

// Draws the arrays as the back end draws a frame, cleared to black with two lights and one
// material, in one draw call, and waits for it. lightDistance scales the lights' positions to
// the scene; normalize is for scenes whose meshes are placed with a scale.
inline void drawOneBuffer(QOpenGLFunctions_1_5* gl, const OneBufferArrays& arrays,
    const xqtgl::Matrix4& view, const xqtgl::Matrix4& projection, int material, int width,
    int height, float lightDistance, bool normalize)
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (normalize)
        glEnable(GL_NORMALIZE);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view.data());
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const GLfloat grey[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    const GLfloat white[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    const GLfloat first[4] = {-1.0f * lightDistance, -0.5f * lightDistance, 2.0f * lightDistance, 1};
    const GLfloat second[4] = {2.0f * lightDistance, 1.5f * lightDistance, 1.0f * lightDistance, 1};
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_AMBIENT, grey);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    glLightfv(GL_LIGHT0, GL_POSITION, first);
    glEnable(GL_LIGHT1);
    glLightfv(GL_LIGHT1, GL_AMBIENT, black);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, grey);
    glLightfv(GL_LIGHT1, GL_SPECULAR, black);
    glLightfv(GL_LIGHT1, GL_POSITION, second);
    glEnable(GL_LIGHTING);
    const xqtgl::RenderMaterial* entry = xqtgl::RenderMaterials::instance().getMaterial(material);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, entry->colour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, entry->secondColour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, entry->specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, entry->shininess);

    constexpr GLsizei stride = 6 * sizeof(float);
    gl->glBindBuffer(GL_ARRAY_BUFFER, arrays.arrayBuffer);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, arrays.elementBuffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, nullptr);
    glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(std::uintptr_t(12)));
    glDrawElements(GL_TRIANGLES, arrays.indexCount, GL_UNSIGNED_INT, nullptr);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisable(GL_NORMALIZE);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHT1);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glFinish();
}

} // namespace view3dBench
