-- GET of a player's records, spread over the 1,000 players cloud_load.py writes first.
math.randomseed(os.time())
request = function()
  return wrk.format("GET", "/USER/bench" .. math.random(0, 999) .. ".json")
end
