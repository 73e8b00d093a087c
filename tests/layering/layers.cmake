# Which library may include which: the one place the layers of docs/ARCHITECTURE.md are
# written down for the build to hold. Each row names a library (a CMake target) and the
# libraries it stands on directly; it may include its own headers and those of everything it
# stands on, directly or further down, and link nothing else of the project's. A target not
# in the table (a test, a benchmark, a fuzz target and their helpers) may include what it
# links, and what that may include.
set(VELMORA_LAYERS
  "platform_base:"
  "platform_forms: platform_base"
  "platform_settings: platform_base"
  "platform_filectrl: platform_forms"
  "platform_banner: platform_forms"
  "platform_tags: platform_media_player"
  "platform_desktop: platform_forms platform_filectrl platform_tags"
  "platform_media_source:"
  "platform_media_devices: platform_media_source platform_base"
  "platform_media_player: platform_media_source platform_base"
  "platform_media_pulse: platform_media_player"
  "platform_media_test_output: platform_media_player"
  "platform_media: platform_media_player platform_media_devices platform_media_pulse
    platform_tags"
  "velmora_assets:"
  "velmora_app: platform_forms platform_settings platform_filectrl platform_banner platform_media
    platform_desktop velmora_assets"
  "velmora: velmora_app"
  "midi_writer:"
  "make_demo: midi_writer platform_media_devices"
)
