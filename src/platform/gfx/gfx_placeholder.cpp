namespace gfx {}
