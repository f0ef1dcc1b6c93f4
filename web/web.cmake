add_custom_target(mz_web_layers ALL DEPENDS mz_app mz_sdl)
