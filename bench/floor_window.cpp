// The floor the window benchmark measures against: the least an SDL2 program can do to put a picture
// up, a window of the editor's size and title filled once (with the title's light magenta, which the
// benchmark looks for), then nothing but waiting for events until it is closed or a key is pressed.
#include <SDL.h>

#include <string>

#include "base/program_title.h"

int main(int, char**) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the same window surface the editor draws on
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow(std::string(kProgramTitle).c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, 1280, 960, SDL_WINDOW_RESIZABLE);
  if (!window) return 1;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return 1;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0xFF, 0x55, 0xFF));
  SDL_UpdateWindowSurface(window);
  SDL_Event event;
  while (SDL_WaitEvent(&event)) {
    if (event.type == SDL_QUIT || event.type == SDL_KEYDOWN) break;
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
