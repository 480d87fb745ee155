@echo off
rem Lists the world files for Tilescan, one name a line.
dir /b world_original > world_original\dateiliste.txt
