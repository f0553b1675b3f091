// System cursors through SDL. SDL frees every cursor when video stops, so a cursor made in an
// earlier video session is forgotten, never freed.
#include "platform/window/Cursor.h"

#include "platform/window/WindowMessages.h"

#include <SDL.h>

namespace Platform
{

namespace
{

CursorHandle g_current = LoadStandardCursor(IDC_ARROW);
SDL_Cursor* g_made = nullptr;          // the cursor this file made and showed last
SDL_Cursor* g_madeInSession = nullptr; // SDL's default cursor when it was made: marks the session

SDL_SystemCursor ShapeOf(CursorHandle cursor)
{
    return cursor == LoadStandardCursor(IDC_HAND) ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW;
}

void Show(CursorHandle cursor)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        g_made = nullptr;
        return;
    }
    if (g_made && g_madeInSession != SDL_GetDefaultCursor())
    {
        g_made = nullptr; // freed by SDL with the video session it belonged to
    }
    SDL_Cursor* shown = SDL_CreateSystemCursor(ShapeOf(cursor));
    if (!shown)
    {
        return; // drivers without cursors (the dummy one)
    }
    SDL_SetCursor(shown);
    if (g_made)
    {
        SDL_FreeCursor(g_made);
    }
    g_made = shown;
    g_madeInSession = SDL_GetDefaultCursor();
}

} // namespace

CursorHandle SetCursor(CursorHandle cursor)
{
    const CursorHandle previous = g_current;
    if (cursor != g_current)
    {
        g_current = cursor;
        Show(cursor);
    }
    return previous;
}

CursorHandle GetCursor()
{
    return g_current;
}

} // namespace Platform
