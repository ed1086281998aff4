#pragma once

#include <xqtglData/renderobjects.h>

// A rectangle of two triangles in the plane x = x0 facing +x, spanning the given y and z
// ranges, drawn with the material.
inline quint32 createQuadFacingX(
    float x0, float minY, float maxY, float minZ, float maxZ, int material)
{
    const float vertices[] = {x0, minY, minZ, x0, maxY, minZ, x0, maxY, maxZ, x0, minY, maxZ};
    const float normals[] = {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0};
    const quint32 indices[] = {0, 1, 2, 0, 2, 3};
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    const quint32 mesh = objects.createMesh(objects.createObject(), xqtgl::Triangles, vertices,
        normals, nullptr, 4, indices, 6, 0, 0, 0);
    objects.setCurrentMaterial(mesh, material);
    return mesh;
}
