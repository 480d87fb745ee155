Widener.exe world_norm_gle\\w-000100+000200.w
